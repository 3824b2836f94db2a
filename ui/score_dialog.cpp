#include "ui/score_dialog.h"

#include "ui/pictures.h"

#include "match/language.h"
#include "ui/beside_placement.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <algorithm>
#include <functional>

namespace kodavci {

namespace {

// One count box: only digit keys and the editing keys reach it; each digit that
// got in is reported so the dialog can move the focus on.
class CountBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void(int)> onDigit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = event->text();
        if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Backspace) {
            // Escape goes on to the dialog (which closes unanswered); Backspace
            // takes the digit back for a correction
            QLineEdit::keyPressEvent(event);
            return;
        }
        if (text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128) {
            // a full box keeps its digit; the one typed must not be judged in its place
            const bool fits = hasSelectedText() || this->text().size() < maxLength();
            QLineEdit::keyPressEvent(event);
            if (fits && onDigit)
                onDigit(text.at(0).unicode() - '0');
            return;
        }
        if (!text.isEmpty() && event->key() != Qt::Key_Delete) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// the drawn size; a wider dialog keeps the controls centred
constexpr int kDrawnWidth = 371;
constexpr int kHeight = 193;
const char *const kTitle = QT_TRANSLATE_NOOP("kodavci::Tinsanasorform", "What is the result of my estimation?");

// While the dialog waits for its answer, the player's keys and clicks reach no other window
// of the game, as a modal dialog's would; unlike one, it leaves the main window's close box
// working, which closes the dialog unanswered first. A tool window of the main window, the
// dialog takes that window's shortcuts too: Ctrl+Q quits from it the same way.
class AnswerGuard : public QObject {
public:
    AnswerGuard(Tinsanasorform &dialog, QWidget *mainWindow) : m_dialog(dialog), m_main(mainWindow)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Close:
            if (widget == m_main)
                m_dialog.reject();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            if (widget->window() == &m_dialog || (widget->window()->windowType() == Qt::Popup))
                return false;
            // taken, so that no shortcut of the other window answers for it
            if (event->type() == QEvent::ShortcutOverride)
                event->accept();
            // a click elsewhere brings the question back to the front
            if (event->type() == QEvent::MouseButtonPress) {
                m_dialog.raise();
                m_dialog.activateWindow();
            }
            return true;
        default:
            return false;
        }
    }

private:
    Tinsanasorform &m_dialog;
    QWidget *m_main;
};

} // namespace

Tinsanasorform::Tinsanasorform(const TCode &guess, QWidget *parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_guess(guess)
{
    setObjectName(QStringLiteral("insanasorform"));
    setFixedSize(kDrawnWidth, kHeight);

    auto makeLabel = [this](const char *name) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setFont(pixelFont(QStringLiteral("Verdana"), 11));
        return label;
    };
    m_label3 = makeLabel("Label3");
    m_tcapt = makeLabel("tcapt");
    m_label1 = makeLabel("Label1");
    m_label2 = makeLabel("Label2");
    m_label4 = makeLabel("Label4");
    m_label4->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_label4->hide();

    // Paste and drops go past the key filter; the validator keeps them to one digit too.
    auto *oneDigit = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]")), this);
    auto makeBox = [this, oneDigit](const char *name) {
        auto *box = new CountBox(this);
        box->setObjectName(QLatin1String(name));
        box->setMaxLength(1);
        box->setValidator(oneDigit);
        box->setAlignment(Qt::AlignCenter);
        box->resize(24, 21);
        return box;
    };
    auto *edit1 = makeBox("Edit1");
    auto *edit2 = makeBox("Edit2");
    m_edit1 = edit1;
    m_edit2 = edit2;
    edit1->onDigit = [this](int digit) { digitTyped(m_edit1, m_edit2, digit); };
    edit2->onDigit = [this](int digit) { digitTyped(m_edit2, m_edit1, digit); };
    // the button and the reason for a refused pair follow every change, Backspace and paste
    // included
    connect(edit1, &QLineEdit::textChanged, this, &Tinsanasorform::showRefusal);
    connect(edit2, &QLineEdit::textChanged, this, &Tinsanasorform::showRefusal);

    m_tamam = new QPushButton(this);
    m_tamam->setObjectName(QStringLiteral("tamam"));
    m_tamam->resize(75, 25);
    connect(m_tamam, &QPushButton::clicked, this, &Tinsanasorform::tamamClick);

    setTabOrder(m_edit1, m_edit2);
    setTabOrder(m_edit2, m_tamam);

    // screen readers name each count box after the label beside it
    m_label1->setBuddy(m_edit1);
    m_label2->setBuddy(m_edit2);
    applyTexts();
}

void Tinsanasorform::applyTexts()
{
    const bool turkish = installedLanguage() == TLanguage::turkish;
    setWindowTitle(tr(kTitle));
    m_label3->setText(tr("Please compare my estimation with your secret number.."));
    m_tcapt->setText(tr("My estimation"));
    m_label1->setText(tr("positive :"));
    m_label2->setText(tr("negative :"));
    m_tamam->setText(tr("okay"));

    // wide enough for the title in a title bar, the window system's or Qt's own, in either
    // language (the English one is the longer): one width, so the boxes never move
    const int width = std::max({kDrawnWidth, titleFittingWidth(windowTitle()),
                                titleFittingWidth(QString::fromLatin1(kTitle))});
    setFixedSize(width, kHeight);
    const int dx = (width - kDrawnWidth) / 2;
    m_label3->setGeometry(0, 14, width, 16);
    m_label3->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_label4->setGeometry(0, 130, width, 16);
    m_tcapt->move(dx + (turkish ? 123 : 115), 48);
    m_label1->move(dx + (turkish ? 157 : 145), 81);
    m_label2->move(dx + (turkish ? 153 : 141), 109);
    m_edit1->move(dx + 218, 78);
    m_edit2->move(dx + 218, 106);
    m_tamam->move(dx + 148, 148);
    for (QLabel *label : {m_tcapt, m_label1, m_label2})
        label->adjustSize();
    if (m_activated)
        applyActivationText();
    showRefusal();
}

void Tinsanasorform::applyActivationText()
{
    m_tcapt->setText(tr("my estimation :    ") + QString::fromStdString(codeToText(m_guess)));
    m_tcapt->adjustSize();
}

void Tinsanasorform::activate()
{
    m_activated = true;
    applyActivationText();
    m_tamam->setEnabled(false);
    m_edit1->setFocus();
}

void Tinsanasorform::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // beside the main window, whose boards the player reads to answer; alone, centred
    if (parentWidget()) {
        placeBesideMainWindow(parentWidget()->window(), this, BesideSide::right);
    } else if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        move(s->availableGeometry().center() - rect().center());
    }
    // The dialog lives for one guess, so it becomes active once.
    if (!m_activated)
        activate();
}

void Tinsanasorform::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
    QDialog::changeEvent(event);
}

void Tinsanasorform::digitTyped(QLineEdit *box, QLineEdit *other, int digit)
{
    if (other->text().isEmpty()) {
        other->setFocus();
        return;
    }
    const int plus = box == m_edit1 ? digit : other->text().toInt();
    const int minus = box == m_edit1 ? other->text().toInt() : digit;
    if (isPossibleScore(plus, minus)) {
        m_tamam->setEnabled(true);
        m_tamam->setFocus();
    }
}

void Tinsanasorform::showRefusal()
{
    const bool filled = !m_edit1->text().isEmpty() && !m_edit2->text().isEmpty();
    const int plus = m_edit1->text().toInt();
    const int minus = m_edit2->text().toInt();
    // okay only while the boxes hold an answer it would take: a box emptied by Backspace
    // or Delete takes it away again
    m_tamam->setEnabled(filled && isPossibleScore(plus, minus));
    if (!filled || isPossibleScore(plus, minus)) {
        m_label4->hide();
        return;
    }
    m_label4->setText(plus + minus > 4 ? tr("Plus and minus make at most 4.")
                                       : tr("No number gives 3 plus and 1 minus."));
    m_label4->show();
}

void Tinsanasorform::tamamClick()
{
    if (m_edit1->text().isEmpty() || m_edit2->text().isEmpty())
        return;
    const int plus = m_edit1->text().toInt();
    const int minus = m_edit2->text().toInt();
    m_stored = TScore{std::uint8_t(plus), std::uint8_t(minus)};
    // An impossible pair keeps the dialog open for a correction.
    if (isPossibleScore(plus, minus)) {
        m_answer = m_stored;
        accept();
    }
}


bool Tinsanasorform::focusNextPrevChild(bool next)
{
    // A digit in one box has already brought the focus to the empty other one. Tab
    // from there would go round to the filled box and select its digit, so that the
    // next key replaced it: the focus stays where the missing count goes.
    QWidget *focus = focusWidget();
    if (next && (focus == m_edit1 || focus == m_edit2)) {
        const QLineEdit *other = focus == m_edit1 ? m_edit2 : m_edit1;
        if (static_cast<QLineEdit *>(focus)->text().isEmpty() && !other->text().isEmpty())
            return true;
    }
    return QDialog::focusNextPrevChild(next);
}

std::optional<TScore> runScoreDialog(QWidget *parent, const TCode &guess)
{
    Tinsanasorform dialog(guess, parent);
    QWidget *mainWindow = parent ? parent->window() : nullptr;
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    {
        const AnswerGuard guard(dialog, mainWindow);
        dialog.show();
        // the keyboard goes to the question, as it went to a modal dialog
        dialog.raise();
        dialog.activateWindow();
        loop.exec(QEventLoop::DialogExec);
    }
    return dialog.answer();
}

} // namespace kodavci
