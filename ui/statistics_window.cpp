/*
 * Builds a fixed-size dialog of wins, losses and a rating, and refreshes it from a match object it
 * can read but not change. Showing the window or bringing it to the front leads to FormActivate,
 * which first emits a request and then copies the match's current values into the labels. Clearing
 * takes the same path after a confirmed question: request out, then values read back. This relies
 * on the receiver having updated the match by the time the emit returns, so a queued connection
 * would leave old numbers on show.
 */
#include "ui/statistics_window.h"

#include "ui/pictures.h"

#include "core/rating.h"
#include "match/match_controller.h"
#include "match/prompts.h"
#include "ui/colour_square.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

namespace kodavci {

namespace {

constexpr int kClientWidth = 201;
constexpr int kClientHeight = 302;
constexpr int kSquareSize = 11;
// The right edges are exclusive: a label with right edge 117 covers pixels up to 116.
constexpr int kWinsRight = 117;
constexpr int kLossesRight = 176;
constexpr int kLegendRight = 122;
constexpr int kRatingLeft = 127;
constexpr int kRatingWidth = 21;
constexpr std::array<int, 4> kRowTops{38, 53, 69, 84};
constexpr std::array<const char *, 4> kLevelNames{"averell", "william", "jack", "joe"};

// A screen reader reads a label by its name, so a value label's name carries its value.
void nameWithValue(QLabel *label, const QString &what)
{
    // Reads the label's current text, so it has to run after setText; called earlier, it would
    // announce the previous value.
    label->setAccessibleName(what + QStringLiteral(": ") + label->text());
}

// level indexes kLevelNames unchecked and must be 0 to 3.
QString wonAgainst(int level)
{
    return QStringLiteral("won against ") + QLatin1String(kLevelNames[level]);
}

QString lostAgainst(int level)
{
    return QStringLiteral("lost against ") + QLatin1String(kLevelNames[level]);
}

QString yourRating()
{
    return QStringLiteral("your rating");
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->adjustSize();
    label->move(left, top);
    return label;
}

// A right-aligned label keeps its right edge where it is and grows to the left with its text.
void placeRightAligned(QLabel *label, int right, int minimumWidth = 0)
{
    label->adjustSize();
    const int width = std::max(minimumWidth, label->width());
    label->setGeometry(right - width, label->y(), width, label->height());
}

QLabel *makeRightLabel(QWidget *parent, const char *name, const QString &text, int right, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Sets the row first, because placeRightAligned keeps the label's y and replaces its x.
    label->move(0, top);
    placeRightAligned(label, right);
    return label;
}

ColourSquare *makeSquare(QWidget *parent, const char *name, std::uint32_t rgb, int left, int top,
                         const QString &accessibleName)
{
    auto *square = new ColourSquare(parent);
    square->setObjectName(QLatin1String(name));
    square->setGeometry(left, top, kSquareSize, kSquareSize);
    square->setColour(rgb);
    square->setColourNamesTranslated(false);   // the window is English in both languages
    square->setAccessibleName(accessibleName);
    return square;
}

} // namespace

// match and prompts are held by reference and must outlive the window. The widgets are created
// once here with placeholder values; later refreshes change their text, place and colour but do
// not rebuild them.
Ttarihform::Ttarihform(const MatchController &match, Prompts &prompts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_match(match), m_prompts(prompts)
{
    setObjectName(QStringLiteral("tarihform"));
    const QString title = QStringLiteral("Kodavci Statistics");
    setWindowTitle(title);
    setModal(true);
    // The controls stand in their drawn places on a client of the drawn size, centred in a
    // window wide enough for the title bar to show the whole caption.
    const int width = std::max(kClientWidth, titleFittingWidth(title));
    setFixedSize(width, kClientHeight);
    setFont(pixelFont(QStringLiteral("Verdana"), 11));
    // the button face, with the text colour made for it
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    face.setColor(QPalette::WindowText, face.color(QPalette::ButtonText));
    setPalette(face);
    setAutoFillBackground(true);
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // Positions below are relative to this client, so widening the window for its caption does not
    // disturb them. A window 251 wide puts the client at x 25.
    client->setGeometry((width - kClientWidth) / 2, 0, kClientWidth, kClientHeight);

    makeLabel(client, "Label6", QStringLiteral("won:"), 89, 16);
    makeLabel(client, "Label5", QStringLiteral("lost:"), 151, 16);

    struct Level {
        const char *nameLabel;
        const char *name;
        int nameLeft;
        const char *shape;
        std::uint32_t colour;
        const char *winLabel;
        const char *lossLabel;
    };
    // The position in this table is also the index into kRowTops, kLevelNames and the match's wins
    // and losses, so reordering one means reordering the others.
    static constexpr std::array<Level, 4> levels{{
        {"Label1", "averell", 12, "Shape7", 0xFFFFFF, "av", "ad"},
        {"Label2", "william", 12, "Shape8", 0x9191FF, "wv", "wd"},
        {"Label3", "jack", 27, "Shape9", 0xFFFF00, "jackv", "jackd"},
        {"Label4", "joe", 33, "Shape10", 0xFF0000, "joev", "joed"},
    }};
    for (int i = 0; i < 4; ++i) {
        const Level &level = levels[i];
        const QString name = QLatin1String(level.name);
        const int top = kRowTops[i];
        makeLabel(client, level.nameLabel, name, level.nameLeft, top);
        makeSquare(client, level.shape, level.colour, 56, top + 1, QStringLiteral("colour of ") + name);
        m_winLabels[i] = makeRightLabel(client, level.winLabel, QStringLiteral("0"), kWinsRight, top);
        nameWithValue(m_winLabels[i], wonAgainst(i));
        m_lossLabels[i] = makeRightLabel(client, level.lossLabel, QStringLiteral("0"), kLossesRight, top);
        nameWithValue(m_lossLabels[i], lostAgainst(i));
    }

    struct Band {
        const char *label;
        const char *text;
        const char *shape;
        std::uint32_t colour;
    };
    static constexpr std::array<Band, 6> bands{{
        {"Label7", "0 - 499", "Shape1", 0xFFFFFF},
        {"Label8", "500 - 999", "Shape2", 0x33CC66},
        {"Label9", "1000 - 1399", "Shape3", 0x9191FF},
        {"Label10", "1400 - 1799", "Shape4", 0x50009F},
        {"Label11", "1800 - 2299", "Shape5", 0xFFFF00},
        {"Label12", "2300+", "Shape6", 0xFF0000},
    }};
    for (int i = 0; i < 6; ++i) {
        const Band &band = bands[i];
        // Rows are 16 apart: the first band stands at 120 and the sixth at 200.
        const int top = 120 + 16 * i;
        auto *label = new QLabel(QLatin1String(band.text), client);
        label->setObjectName(QLatin1String(band.label));
        // The smaller font is set before placeRightAligned measures the text. makeRightLabel would
        // measure with the window's font and leave the label too wide.
        label->setFont(pixelFont(QStringLiteral("Verdana"), 9));
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        label->move(0, top);
        placeRightAligned(label, kLegendRight);
        makeSquare(client, band.shape, band.colour, 127, top + 1,
                   QStringLiteral("colour of ratings ") + QLatin1String(band.text));
    }

    auto *ratingCaption = makeLabel(client, "Label15", QStringLiteral("Your Rating:"), 32, 232);
    // A placeholder, replaced by showRating when the window is shown.
    m_ratingLabel = new QLabel(QStringLiteral("500"), client);
    m_ratingLabel->setObjectName(QStringLiteral("ratinglabel"));
    m_ratingLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    nameWithValue(m_ratingLabel, yourRating());
    m_ratingLabel->move(0, 232);
    placeRightAligned(m_ratingLabel, kRatingLeft + kRatingWidth, kRatingWidth);
    ratingCaption->setBuddy(m_ratingLabel);
    m_ratingSquare = makeSquare(client, "rkutu", 0xFFFFFF, 151, 233, QStringLiteral("colour of your rating"));

    auto *okay = new QPushButton(QStringLiteral("okay"), client);
    okay->setObjectName(QStringLiteral("Button1"));
    okay->setGeometry(32, 264, 65, 25);
    okay->setDefault(true);
    connect(okay, &QPushButton::clicked, this, &Ttarihform::Button1Click);

    auto *clear = new QPushButton(QStringLiteral("clear"), client);
    clear->setObjectName(QStringLiteral("Button2"));
    clear->setGeometry(112, 264, 65, 25);
    // A push button in a dialog is auto-default unless told otherwise, and would take over Enter
    // once focused. With this off, Enter still means okay while the focus is on clear, so results
    // are not cleared by a stray key.
    clear->setAutoDefault(false);
    clear->setAccessibleDescription(QStringLiteral("Sets every result to 0, after asking"));
    connect(clear, &QPushButton::clicked, this, &Ttarihform::Button2Click);
}

void Ttarihform::FormActivate()
{
    // Emitted before the values are read, so that directly connected slots have already brought
    // the rating and counters up to date.
    emit activated();
    showCounters();
    showRating();
}

void Ttarihform::Button1Click()
{
    accept();
}

bool Ttarihform::confirmClear()
{
    return m_prompts.confirm(tr("Clear all results? Every win and loss goes back to 0."));
}

void Ttarihform::Button2Click()
{
    // On a No nothing is emitted and the numbers stay as they are.
    if (!confirmClear())
        return;
    emit clearRequested();
    showCounters();
    // activated is not emitted on this path, so the rating shown is what the match holds once
    // clearRequested has been handled.
    showRating();
}

void Ttarihform::showCounters()
{
    const TStatistics &stats = m_match.statistics();
    for (int i = 0; i < 4; ++i) {
        // Text, then place, then name: the place depends on the new text's width and the name
        // repeats the text. Going from 9 to 10 moves the left edge while the right one stays at
        // 117.
        m_winLabels[i]->setText(QString::number(stats.wins[i]));
        placeRightAligned(m_winLabels[i], kWinsRight);
        nameWithValue(m_winLabels[i], wonAgainst(i));
        m_lossLabels[i]->setText(QString::number(stats.losses[i]));
        placeRightAligned(m_lossLabels[i], kLossesRight);
        nameWithValue(m_lossLabels[i], lostAgainst(i));
    }
}

void Ttarihform::showRating()
{
    const std::int32_t rating = m_match.rating();
    m_ratingLabel->setText(QString::number(rating));
    placeRightAligned(m_ratingLabel, kRatingLeft + kRatingWidth, kRatingWidth);
    nameWithValue(m_ratingLabel, yourRating());
    // The square's colour comes from the same rating value as the label, so the two agree.
    m_ratingSquare->setColour(ratingBandColour(rating));
}

bool Ttarihform::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // showEvent has already refreshed for this activation, so it is skipped once and the flag
        // is used up; a later return to the window refreshes again.
        if (m_activatedByShow)
            m_activatedByShow = false;
        else
            FormActivate();
        break;
    case QEvent::WindowDeactivate:
        // If no activation followed the show, the flag would still be set and would swallow the
        // refresh on the next real return to the window.
        m_activatedByShow = false;
        break;
    default:
        break;
    }
    // The base class gets the event in every case, as it does its own activation handling and
    // passes show events on to showEvent.
    return QDialog::event(event);
}

void Ttarihform::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window. It
    // must not recentre a window the player has moved.
    if (event->spontaneous())
        return;
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    FormActivate();
    // Set after the refresh, for the activation event that normally follows the show.
    m_activatedByShow = true;
}

} // namespace kodavci
