/*
 * Builds the dialog that sets up the next match and keeps the answers in m_result for the caller.
 * The constructor lays out and wires the controls, the first show applies the context it was
 * given, and then the checked mode button decides which code boxes and options can be used. Text
 * changes, key presses and random draws switch the start button on or off by the length of the
 * codes; pressing it stores the match setup and accepts the dialog. Many handlers run through Qt
 * signals, so a setText or setChecked here can set off further changes.
 */
#include "ui/new_game_dialog.h"

#include "core/match_start.h"
#include "match/peer_message.h"
#include "ui/code_entry.h"
#include "ui/pictures.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QRadioButton>
#include <QTimer>
#include <QShortcut>

namespace kodavci {

namespace {
// Shared by every instance of the dialog and null until setHelpHandler is called; openHelp does
// nothing while it is null.
void (*g_helpHandler)(int) = nullptr;

// drawn when first shown: the second secret's picture only in a game of two players
QLabel *picture(QWidget *parent, const char *name, const QString &resource, QRect geometry)
{
    auto *label = new SvgPicture(resource, geometry.size(), parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

QLineEdit *secretBox(QWidget *parent, const char *name, QRect geometry)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    makeCodeBox(box);
    // hidden codes show as "*" as on every desktop, not as the style's dots
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    QFont f = box->font();
    f.setFamily(installedFamily(QStringLiteral("Verdana")));
    // Sized in pixels, not points, because the box itself has a fixed pixel geometry and would not
    // grow with a larger desktop font.
    f.setPixelSize(14);
    box->setFont(f);
    return box;
}

// Tab enters a radio group at its checked button; the arrow keys move on from there.
void makeCheckedTheTabStop(QButtonGroup *group)
{
    // With nothing checked the focus policies stay as they are. Otherwise the checked button alone
    // accepts Tab, while the others can still be focused by a click.
    if (QAbstractButton *checked = group->checkedButton()) {
        for (QAbstractButton *b : group->buttons())
            b->setFocusPolicy(b == checked ? Qt::StrongFocus : Qt::ClickFocus);
    }
}
} // namespace

void Tyenioyunformu::setHelpHandler(void (*handler)(int))
{
    g_helpHandler = handler;
}

// The context is copied but random is kept by reference, so it must outlive the dialog. The order
// below matters: starting check marks are set before the signals are connected, and formCreate
// comes last because it writes texts into the finished controls.
Tyenioyunformu::Tyenioyunformu(const NewGameContext &context, RandomSource &random, QWidget *parent)
    : QDialog(parent), m_context(context), m_result(initialNewGameResult(context)), m_random(random)
{
    setObjectName(QStringLiteral("yenioyunformu"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                   | Qt::WindowContextHelpButtonHint);
    setFixedSize(343, 308);
    // modal to the main window only, so the help it opens can be read meanwhile
    setWindowModality(Qt::WindowModal);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 6, 160, 178);

    auto *modes = new QButtonGroup(this);
    auto modeButton = [&](const char *name, int y) {
        auto *b = new QRadioButton(GroupBox1);
        b->setObjectName(QLatin1String(name));
        // 17 pixels leave room for little more than the round mark. The caption set in applyTexts
        // mainly feeds the accessible name, and the pictures to the right show the mode.
        b->setGeometry(14, y, 17, 17);
        modes->addButton(b);
        return b;
    };
    RadioButton1 = modeButton("RadioButton1", 39);
    RadioButton2 = modeButton("RadioButton2", 89);
    RadioButton3 = modeButton("RadioButton3", 139);
    // Checked before toggled is connected further down, so radioButton2Click does not run here,
    // where the boxes and buttons it touches do not exist yet.
    RadioButton2->setChecked(true);

    Image3 = picture(GroupBox1, "Image3", QStringLiteral(":/images/mode_human_a.svg"), {44, 31, 32, 32});
    Image4 = picture(GroupBox1, "Image4", QStringLiteral(":/images/mode_human_b.svg"), {84, 31, 32, 32});
    Image5 = picture(GroupBox1, "Image5", QStringLiteral(":/images/mode_human.svg"), {44, 81, 32, 32});
    Image1 = picture(GroupBox1, "Image1", QStringLiteral(":/images/mode_computer.svg"), {84, 81, 32, 32});
    Image2 = picture(GroupBox1, "Image2", QStringLiteral(":/images/mode_internet.svg"), {44, 131, 32, 32});
    // A label has no clicked signal, so eventFilter turns a mouse press on one of these into
    // checking its mode button.
    for (QLabel *image : {Image3, Image4, Image5, Image1, Image2}) {
        image->installEventFilter(this);
        image->setCursor(Qt::PointingHandCursor);
    }

    Image6 = picture(this, "Image6", QStringLiteral(":/images/secret1.svg"), {14, 205, 20, 20});
    Image7 = picture(this, "Image7", QStringLiteral(":/images/secret2.svg"), {14, 243, 20, 20});
    Image7->hide();
    tut = secretBox(this, "tut", {40, 202, 64, 26});
    tut2 = secretBox(this, "tut2", {40, 240, 64, 26});
    tut2->setEchoMode(QLineEdit::Password);
    at1 = new QPushButton(QStringLiteral("?"), this);
    at1->setObjectName(QStringLiteral("at1"));
    at1->setGeometry(110, 203, 26, 24);
    at2 = new QPushButton(QStringLiteral("?"), this);
    at2->setObjectName(QStringLiteral("at2"));
    at2->setGeometry(110, 241, 26, 24);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then draw a
    // code. Turning it off here leaves Enter to basla.
    for (QPushButton *b : {at1, at2})
        b->setAutoDefault(false);

    zdgrup = new QGroupBox(this);
    zdgrup->setObjectName(QStringLiteral("zdgrup"));
    zdgrup->setGeometry(178, 6, 157, 178);
    auto *levels = new QButtonGroup(this);
    auto levelButton = [&](const char *name, const char *caption, int y, TOpponentLevel level) {
        // inside the level group, so a screen reader names the group with each level
        auto *b = new QRadioButton(QLatin1String(caption), zdgrup);
        b->setObjectName(QLatin1String(name));
        // The position is written in dialog coordinates and shifted into the group box, whose own
        // geometry must therefore be set first. For averell, (198, 34) less the group's (178, 6)
        // gives (20, 28).
        b->setGeometry(QRect(198, y, 120, 22).translated(-zdgrup->pos()));
        levels->addButton(b);
        // Uses clicked, which setChecked does not emit. With toggled, checking akilli below would
        // overwrite the level carried in m_result before formActivate reads it.
        connect(b, &QRadioButton::clicked, this, [this, level] { m_result.level = level; });
        return b;
    };
    avarel = levelButton("avarel", "averell", 34, TOpponentLevel::averell);
    akilli = levelButton("akilli", "william", 68, TOpponentLevel::william);
    dahaakilli = levelButton("dahaakilli", "jack", 102, TOpponentLevel::jack);
    cokakilli = levelButton("cokakilli", "joe", 136, TOpponentLevel::joe);
    akilli->setChecked(true);

    itimat = new QCheckBox(this);
    itimat->setObjectName(QStringLiteral("itimat"));
    itimat->setLayoutDirection(Qt::RightToLeft);
    itimat->setGeometry(180, 196, 153, 22);
    itimat->setChecked(true);
    sifirla = new QCheckBox(this);
    sifirla->setObjectName(QStringLiteral("sifirla"));
    sifirla->setLayoutDirection(Qt::RightToLeft);
    sifirla->setGeometry(180, 222, 153, 22);

    basla = new QPushButton(this);
    basla->setObjectName(QStringLiteral("basla"));
    basla->setGeometry(240, 262, 93, 32);
    basla->setEnabled(false);
    basla->setAutoDefault(true);
    QFont bf = basla->font();
    bf.setBold(true);
    basla->setFont(bf);

    tut->installEventFilter(this);
    tut2->installEventFilter(this);

    // toggled also fires for the button that loses its mark, hence the test of on. It is used
    // instead of clicked so that setChecked from the pictures and from formActivate runs the mode
    // handlers too.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { if (on) radioButton1Click(); });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { if (on) radioButton2Click(); });
    connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) { if (on) radioButton3Click(); });
    connect(tut, &QLineEdit::textChanged, this, &Tyenioyunformu::tutChange);
    connect(tut2, &QLineEdit::textChanged, this, &Tyenioyunformu::tut2Change);
    connect(at1, &QPushButton::clicked, this, &Tyenioyunformu::at1Click);
    connect(at2, &QPushButton::clicked, this, &Tyenioyunformu::at2Click);
    connect(itimat, &QCheckBox::clicked, this, &Tyenioyunformu::itimatClick);
    connect(basla, &QPushButton::clicked, this, &Tyenioyunformu::baslaClick);

    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &Tyenioyunformu::openHelp);

    // Creation order would visit both code boxes before their "?" buttons; this chain puts each
    // "?" right after its box. Disabled controls are skipped by Tab, so the chain serves all three
    // modes.
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, RadioButton3);
    setTabOrder(RadioButton3, tut);
    setTabOrder(tut, at1);
    setTabOrder(at1, tut2);
    setTabOrder(tut2, at2);
    setTabOrder(at2, avarel);
    setTabOrder(avarel, akilli);
    setTabOrder(akilli, dahaakilli);
    setTabOrder(dahaakilli, cokakilli);
    setTabOrder(cokakilli, itimat);
    setTabOrder(itimat, sifirla);
    setTabOrder(sifirla, basla);
    // Both groups got their check marks before this connection existed, so the Tab stop is also
    // set once by hand.
    for (QButtonGroup *group : {modes, levels}) {
        connect(group, &QButtonGroup::buttonToggled, this, [group] { makeCheckedTheTabStop(group); });
        makeCheckedTheTabStop(group);
    }

    formCreate();
}

void Tyenioyunformu::formCreate()
{
    // averell is never offered first; jack and joe stay from the match before
    if (m_result.level == TOpponentLevel::william)
        akilli->setChecked(true);
    applyTexts();
}

void Tyenioyunformu::applyTexts()
{
    setWindowTitle(tr("New Game"));
    GroupBox1->setTitle(tr("game style"));
    RadioButton1->setText(tr("human vs human"));
    RadioButton2->setText(tr("human vs Kodavci"));
    RadioButton3->setText(QStringLiteral("internet game"));
    RadioButton1->setToolTip(QStringLiteral("human vs human"));
    RadioButton2->setToolTip(QStringLiteral("human vs Kodavci"));
    RadioButton3->setToolTip(QStringLiteral("internet game"));
    // Accessible names are copied from the text, tooltip or title, so in this method each copy has
    // to follow the line that sets its source.
    for (QRadioButton *b : {RadioButton1, RadioButton2, RadioButton3})
        b->setAccessibleName(b->text());
    Image3->setToolTip(QStringLiteral("human vs human"));
    Image4->setToolTip(QStringLiteral("human vs human"));
    Image5->setToolTip(QStringLiteral("human vs computer"));
    Image1->setToolTip(QStringLiteral("human vs computer"));
    Image2->setToolTip(QStringLiteral("internet game"));
    for (QLabel *image : {Image3, Image4, Image5, Image1, Image2})
        image->setAccessibleName(image->toolTip());
    tut->setToolTip(QStringLiteral("Enter here your secret code."));
    tut2->setToolTip(QStringLiteral("Enter here your secret code."));
    tut->setAccessibleName(tr("first player's secret code"));
    tut2->setAccessibleName(tr("second player's secret code"));
    at1->setToolTip(tr("create it randomly!"));
    at2->setToolTip(tr("create it randomly!"));
    // two buttons of the same face: each says whose code it draws
    at1->setAccessibleName(tr("draw the first player's secret code at random"));
    at2->setAccessibleName(tr("draw the second player's secret code at random"));
    Image6->setAccessibleName(tr("picture of the first player's secret code"));
    Image7->setAccessibleName(tr("picture of the second player's secret code"));
    zdgrup->setTitle(tr("difficulty level"));
    GroupBox1->setAccessibleName(GroupBox1->title());
    zdgrup->setAccessibleName(zdgrup->title());
    itimat->setText(tr("Kodavci calculates"));
    itimat->setToolTip(
        QStringLiteral("leave checked if you want Kodavci to automatically calculate guesses."));
    sifirla->setText(tr("reset scores"));
    sifirla->setToolTip(QStringLiteral("start scores from zero"));
    basla->setText(tr("start!"));
}

// A show event also arrives when a minimised window is restored. The flag keeps formActivate to
// the first show, or the player's choice of mode would be reset.
void Tyenioyunformu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        formActivate();
    }
}

// Brings the controls in line with the context. RadioButton2 is already checked from the
// constructor, so checking it again emits nothing; the mode handlers run here only if the match
// before was not against the computer.
void Tyenioyunformu::formActivate()
{
    switch (m_result.level) {
    case TOpponentLevel::averell: avarel->setChecked(true); break;
    case TOpponentLevel::william: akilli->setChecked(true); break;
    case TOpponentLevel::jack: dahaakilli->setChecked(true); break;
    case TOpponentLevel::joe: cokakilli->setChecked(true); break;
    }
    RadioButton2->setChecked(true);
    tut->setFocus();
    at2->setEnabled(false);
    tut2->setEnabled(false);
    tut2->setText(QStringLiteral("****"));
    if (m_context.isVsComputer)
        RadioButton2->setChecked(true);
    else
        RadioButton1->setChecked(true);
    // A two-player context with no wins yet falls back to the game against the computer. Tallies
    // of 0 and 0 switch back, while 2 and 1 give 3 and leave human vs human checked, unless the
    // tallies already count as cleared.
    if (!m_context.isVsComputer && talliesNow() == 0)
        RadioButton2->setChecked(true);
}

// Covers itimat as well as the levels, since both matter only against the computer. Disabling
// leaves the check marks alone, so they are still there when that mode is chosen again.
void Tyenioyunformu::setLevelsEnabled(bool enabled)
{
    itimat->setEnabled(enabled);
    for (QRadioButton *b : {avarel, akilli, dahaakilli, cokakilli})
        b->setEnabled(enabled);
}

void Tyenioyunformu::keyboardTo(QWidget *target)
{
    // chosen with an arrow key, the mode button takes the keyboard back once it has been
    // checked: the keyboard goes on to where the next digits are typed after that
    auto *focus = qobject_cast<QRadioButton *>(QApplication::focusWidget());
    target->setFocus();
    // (a click gives the keyboard to the button it checks; an arrow key leaves it on the one
    // it unchecks until it moves on)
    if ((focus == RadioButton1 || focus == RadioButton2 || focus == RadioButton3) && !focus->isChecked()) {
        // The zero timer fires after the arrow key has been fully handled. Focus is tested again
        // then, so a control the player has reached meanwhile keeps it. With target as the context
        // object, the call is dropped if target is destroyed first.
        QTimer::singleShot(0, target, [this, target] {
            QWidget *now = QApplication::focusWidget();
            if (now == RadioButton1 || now == RadioButton2 || now == RadioButton3)
                target->setFocus(Qt::OtherFocusReason);
        });
    }
}

// Two players: both codes are typed and hidden. Coming from a match against the computer, the old
// tallies are marked as cleared, and no handler takes that mark back.
void Tyenioyunformu::radioButton1Click()
{
    Image7->show();
    if (m_context.isVsComputer)
        m_result.talliesCleared = true;
    setLevelsEnabled(false);
    // Removes the filler another mode left in the box. The change reaches tut2Change, which
    // disables basla until a second code is entered.
    tut2->clear();
    tut2->setEnabled(true);
    tut2->setEchoMode(QLineEdit::Password);
    at2->setEnabled(true);
    // a secret left un-typable by "Kodavci calculates" would start a match nobody can win
    tut->setEnabled(true);
    at1->setEnabled(true);
    tut->setEchoMode(QLineEdit::Password);
    keyboardTo(tut);
    if (tut->text().size() != 4 || tut2->text().size() != 4)
        basla->setEnabled(false);
}

void Tyenioyunformu::radioButton2Click()
{
    Image7->hide();
    m_result.talliesCleared = true;
    setLevelsEnabled(true);
    tut2->setEchoMode(QLineEdit::Normal);
    // The filler is four characters long on purpose: codeKeyPress asks for four in the other box,
    // so completing tut alone is enough to enable basla. baslaClick reads tut2 only for human vs
    // human, so the filler is not taken for a code.
    tut2->setText(QStringLiteral("****"));
    tut2->setEnabled(false);
    at2->setEnabled(false);
    tut->setEchoMode(QLineEdit::Normal);
    if (!itimat->isChecked()) {
        // the player keeps the code in mind: nothing to type
        tut->setEnabled(false);
        at1->setEnabled(false);
        // basla has to be enabled before it is given the keyboard, as a disabled widget cannot
        // take focus.
        basla->setEnabled(true);
        keyboardTo(basla);
        return;
    }
    keyboardTo(tut);
    // tut keeps its digits when the mode changes, so a code of four already typed can start the
    // match at once, while "12" has to be completed first.
    basla->setEnabled(tut->text().size() == 4);
}

// The opponent's code is not entered here, so tut2 gets a four-character filler, as against the
// computer, and basla depends on tut alone.
void Tyenioyunformu::radioButton3Click()
{
    Image7->hide();
    setLevelsEnabled(false);
    tut2->setEchoMode(QLineEdit::Normal);
    tut2->setText(QStringLiteral("????"));
    tut2->setEnabled(false);
    at2->setEnabled(false);
    tut->setEnabled(true);
    tut->setEchoMode(QLineEdit::Normal);
    at1->setEnabled(true);
    keyboardTo(tut);
    basla->setEnabled(tut->text().size() == 4);
}

// Returns true to swallow the key and false to let the box handle it.
bool Tyenioyunformu::codeKeyPress(QLineEdit *box, QLineEdit *other, QKeyEvent *event)
{
    // Taken before the box has handled the key: with "123" held and the other box full, an
    // accepted digit is about to make four. basla is enabled first and the digit still arrives,
    // because false is returned. A change that leaves fewer than four disables basla again through
    // textChanged.
    const int heldBefore = int(box->text().size());
    switch (filterCodeKeyEvent(box, event)) {
    case CodeKey::other: return false;
    case CodeKey::refused: return true;
    case CodeKey::accepted: break;
    }
    if (heldBefore == 3 && other->text().size() == 4) {
        basla->setEnabled(true);
        basla->setFocus();
    }
    return false;
}

bool Tyenioyunformu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == tut)
            return codeKeyPress(tut, tut2, key);
        if (watched == tut2)
            return codeKeyPress(tut2, tut, key);
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // Checking the button is enough, as its toggled signal runs the mode handler; a press on
        // the picture of the mode already chosen changes nothing.
        if (watched == Image3 || watched == Image4)
            RadioButton1->setChecked(true);
        else if (watched == Image5 || watched == Image1)
            RadioButton2->setChecked(true);
        else if (watched == Image2)
            RadioButton3->setChecked(true);
    }
    return QDialog::eventFilter(watched, event);
}

bool Tyenioyunformu::event(QEvent *event)
{
    // The title bar's help button arrives as this event. It opens the same help as F1 and is not
    // passed on to QDialog.
    if (event->type() == QEvent::EnterWhatsThisMode) {
        openHelp();
        return true;
    }
    return QDialog::event(event);
}

void Tyenioyunformu::openHelp()
{
    if (g_helpHandler)
        g_helpHandler(4);
}

// Runs for typed and for programmed changes alike. A full first code moves the keyboard on to the
// second box, but only with two players.
void Tyenioyunformu::tutChange()
{
    if (tut->text().size() < 4) {
        basla->setEnabled(false);
        at1->setEnabled(true);
        tut->setEnabled(true);
        tut->setFocus();
    } else if (RadioButton1->isChecked()) {
        tut2->setFocus();
    }
}

void Tyenioyunformu::tut2Change()
{
    if (tut2->text().size() < 4)
        basla->setEnabled(false);
}

void Tyenioyunformu::drawInto(QLineEdit *box, QLineEdit *other)
{
    // The generator belongs to the caller, so reseeding it also changes what its other users draw
    // next.
    m_random.reseedFromClock();
    // Emptying the box first makes textChanged fire even if the same code is drawn again, so the
    // change handlers run for each draw into a filled box.
    box->clear();
    box->setText(QString::fromLatin1(codeToText(drawRandomCode(m_random))));
    // With two players, one drawn code is not enough: basla waits for the other box. In the other
    // modes the second box holds filler and is not asked.
    if (RadioButton1->isChecked() && other->text().size() != 4)
        return;
    basla->setEnabled(true);
    basla->setFocus();
}

void Tyenioyunformu::at1Click()
{
    drawInto(tut, tut2);
}

void Tyenioyunformu::at2Click()
{
    drawInto(tut2, tut);
}

// Connected to clicked, so it answers the player and not setChecked. The box is disabled outside
// the game against the computer. Without automatic scoring no code is needed, so basla is enabled
// at once and the code entry is shut.
void Tyenioyunformu::itimatClick()
{
    if (!itimat->isChecked() && RadioButton2->isChecked()) {
        basla->setEnabled(true);
        basla->setFocus();
        at1->setEnabled(false);
        tut->setEnabled(false);
    } else {
        basla->setEnabled(false);
        at1->setEnabled(true);
        tut->setEnabled(true);
        tut->setFocus();
    }
}

void Tyenioyunformu::baslaClick()
{
    MatchSetup setup;
    setup.mode = RadioButton1->isChecked()   ? TGameMode::humanVsHuman
                 : RadioButton3->isChecked() ? TGameMode::internet
                                             : TGameMode::humanVsComputer;
    setup.level = m_result.level;
    // Read in every mode. A mark removed in the game against the computer stays removed after
    // switching mode, so this can be false there too; the first secret is still read then, because
    // the mode is tested first.
    setup.autoScoring = itimat->isChecked();
    setup.resetScores = sifirla->isChecked();
    // the box is read as the match reads a code: a missing digit is 0
    if (setup.mode != TGameMode::humanVsComputer || setup.autoScoring)
        setup.firstSecret = codeFromText(tut->text());
    // the computer's code is drawn by whoever starts the match, the peer's comes over the line
    if (setup.mode == TGameMode::humanVsHuman)
        setup.secondSecret = codeFromText(tut2->text());
    // Stored before accept, which closes the dialog and tells its listeners. If the dialog is
    // dismissed instead, start keeps its initial value, though a level clicked or tallies cleared
    // meanwhile remain in m_result.
    m_result.start = setup;
    accept();
}

// The sum is compared with zero to learn whether there is a score worth keeping; once cleared, it
// counts as 0 whatever the context holds.
int Tyenioyunformu::talliesNow() const
{
    return m_result.talliesCleared ? 0 : m_context.winTally1 + m_context.winTally2;
}

} // namespace kodavci
