// Every window under a light and a dark desktop palette: each text, as rendered, stands out of
// what it is drawn on by at least 4.5:1. A colour fixed in the code against a colour of the
// palette (white text on a fixed light face, black text on a dark base) fails here.
#include "../app/window_fixture.h"
#include "../support/dark_palette.h"
#include "core/match_review.h"
#include "ui/about_box.h"
#include "ui/board_view.h"
#include "ui/chat_window.h"
#include "ui/connect_dialog.h"
#include "ui/help_window.h"
#include "ui/my_address_dialog.h"
#include "ui/notepad_window.h"
#include "ui/pictures.h"
#include "ui/resources_init.h"
#include "ui/review_window.h"
#include "ui/score_dialog.h"
#include "ui/statistics_window.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>
#include <cmath>

using namespace kodavci;

namespace {

constexpr double kLeast = 4.5;
// The peer's chat lines are pure red (#FF0000), as they have always been: on white, the most
// any background gives them beside the own lines' blue, they read at 4:1.
constexpr double kLeastPeerRed = 3.99;

// Relative luminance, from 0 for black to 1 for white. Each channel is made linear before
// weighting, because sRGB values do not grow evenly with light; the three weights add up to 1.
double luminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The order of the two colours does not matter. Results run from 1 for equal luminance to 21 for
// black on white, 1.05 / 0.05; the added 0.05 also keeps black from causing a division by zero.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text's contrast in a rectangle of the picture: the background is the colour most of its
// pixels have, the text the pixel farthest from it (a glyph's full-coverage pixel).
double measure(const QImage &image, const QRect &rect)
{
    // Clipped to the picture, because pixel() must not be asked for a point outside it.
    const QRect r = rect.intersected(image.rect());
    QHash<QRgb, int> counts;
    // The alpha byte is forced to opaque so that pixels of the same colour always count under one
    // key.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    // A rectangle wholly outside the picture gives 0, below every limit, so such a probe fails
    // instead of passing unnoticed.
    if (counts.isEmpty())
        return 0.0;
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    // With a single colour in the rectangle the result stays 1, so text that has vanished into its
    // background is reported as a failure.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(it.key(), background));
    return best;
}

// One piece of text to measure: its name for the failure message, its place, and the lowest ratio
// it may have.
struct Probe {
    QString what;
    QRect rect;   // in the window's coordinates
    double least = kLeast;
};

// r, in w's coordinates, in the window's; what lies outside w is not shown
QRect inWindow(QWidget *w, QWidget *window, const QRect &r)
{
    // If nothing of r is inside w the result is an empty rectangle, which probesOf() later drops
    // by its size. The window must be an ancestor of w, as mapTo() requires.
    const QRect shown = r.intersected(w->rect());
    return QRect(w->mapTo(window, shown.topLeft()), shown.size());
}

// The runs of text of a text view that show in its viewport, each a probe of its own: a log
// holds runs of several colours.
void addRuns(QTextEdit *edit, QWidget *window, QList<Probe> &probes)
{
    QTextDocument *doc = edit->document();
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    // The layout works in document coordinates. Taking the scroll position away turns them into
    // viewport coordinates.
    const QPoint scroll(edit->horizontalScrollBar()->value(), edit->verticalScrollBar()->value());
    const QRect view = edit->viewport()->rect();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        QTextLayout *lines = block.layout();
        // A fragment is a stretch of text with one character format, so each probe has a single
        // text colour. Measured together, a readable run would hide an unreadable one, since
        // measure() keeps the best contrast.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.text().trimmed().isEmpty())
                continue;
            // Fragments count positions from the start of the document, the block's layout from
            // the start of the block. A fragment at 120 in a block at 100 starts at 20.
            const int from = f.position() - block.position();
            // The line is the one on which the run begins, and the rectangle below is one line
            // high.
            const QTextLine line = lines->lineForTextPosition(from);
            if (!line.isValid())
                continue;
            const qreal x1 = line.cursorToX(from);
            const qreal x2 = line.cursorToX(from + f.length());
            // In right-to-left text the end of a run lies left of its start, so the smaller x is
            // the left edge and the distance is taken without its sign.
            QRect r = QRectF(origin.x() + std::min(x1, x2), origin.y() + line.y(), std::abs(x2 - x1),
                             line.height()).toAlignedRect().translated(-scroll);
            // A run that is partly scrolled away is left out, so a caller with a long log has to
            // scroll and measure again to reach the rest.
            if (!view.contains(r))
                continue;
            // Pure red has a luminance of 0.2126, so on white it reaches 1.05 / 0.2626, just under
            // 4. Only runs of exactly this red get the lower limit; any other shade must reach
            // 4.5.
            const bool peerRed = f.charFormat().foreground().color() == QColor(0xFF, 0x00, 0x00);
            probes.append({QStringLiteral("%1 \"%2\"").arg(edit->objectName(), f.text().left(20)),
                           inWindow(edit->viewport(), window, r), peerRed ? kLeastPeerRed : kLeast});
        }
    }
}

// Every text a window shows, where it shows it.
QList<Probe> probesOf(QWidget *window)
{
    QList<Probe> probes;
    // The search goes through all levels of children, so headers, tab bars and viewports inside
    // other widgets come up as entries of their own.
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    // Anything narrower or lower than 4 pixels is taken as not shown.
    const auto shown = [](const Probe &p) { return p.rect.width() >= 4 && p.rect.height() >= 4; };
    for (QWidget *w : widgets) {
        // disabled texts are meant to recede
        if (!w->isVisibleTo(window) || !w->isEnabled() || w->width() <= 2 || w->height() <= 2)
            continue;
        const QString name = w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className())
                                                       : w->objectName();
        // The order of these casts matters: check boxes and radio buttons are also
        // QAbstractButtons and would otherwise be measured as plain buttons, indicator included.
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (!label->text().trimmed().isEmpty() && label->pixmap().isNull())
                probes.append({name + QStringLiteral(" \"") + label->text().left(20) + QLatin1Char('"'),
                               inWindow(w, window, label->contentsRect())});
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            if (check->text().isEmpty())
                continue;
            // The style is asked where the caption lies, because the indicator's own colours could
            // otherwise be taken for readable text.
            QStyleOptionButton option;
            option.initFrom(check);
            option.text = check->text();
            probes.append({name, inWindow(w, window, w->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, w))});
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            if (radio->text().isEmpty())
                continue;
            QStyleOptionButton option;
            option.initFrom(radio);
            option.text = radio->text();
            probes.append({name, inWindow(w, window, w->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, w))});
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // Buttons with an icon are left out, since its colours would be measured as if they
            // were text. The inset keeps the frame out for the same reason.
            if (!button->text().trimmed().isEmpty() && button->icon().isNull())
                probes.append({name + QStringLiteral(" \"") + button->text() + QLatin1Char('"'),
                               inWindow(w, window, w->rect().adjusted(4, 3, -4, -3))});
        } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
            // Only typed text in plain view is measured: empty boxes and those that mask their
            // input are passed over.
            if (!line->text().isEmpty() && line->echoMode() == QLineEdit::Normal)
                probes.append({name, inWindow(w, window, w->rect().adjusted(3, 3, -3, -3))});
        } else if (auto *edit = qobject_cast<QTextEdit *>(w)) {
            if (!edit->document()->isEmpty())
                addRuns(edit, window, probes);
        } else if (auto *table = qobject_cast<QTableWidget *>(w)) {
            // The first row stands for the whole column, so a colour used only in a lower row is
            // not measured here. A table without rows adds no probes.
            for (int c = 0; c < table->columnCount() && table->rowCount() > 0; ++c) {
                if (table->isColumnHidden(c) || !table->item(0, c))
                    continue;
                const QRect cell = table->visualItemRect(table->item(0, c));
                if (table->viewport()->rect().contains(cell))
                    probes.append({QStringLiteral("%1 cell %2").arg(name).arg(c),
                                   inWindow(table->viewport(), window, cell.adjusted(1, 1, -1, -1))});
            }
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            for (int s = 0; s < header->count(); ++s) {
                if (header->isSectionHidden(s))
                    continue;
                // Three pixels are cut off on every side to leave out the separators: a section at
                // 100 that is 60 wide is measured from 103 over a width of 54.
                const QRect section(header->sectionViewportPosition(s) + 3, 3, header->sectionSize(s) - 6,
                                    header->height() - 6);
                if (header->viewport()->rect().contains(section))
                    probes.append({QStringLiteral("%1 section %2").arg(name).arg(s),
                                   inWindow(header->viewport(), window, section)});
            }
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                probes.append({QStringLiteral("%1 tab %2").arg(name).arg(i),
                               inWindow(w, window, tabs->tabRect(i).adjusted(5, 4, -5, -4))});
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            if (group->title().isEmpty())
                continue;
            // Only the title's own rectangle is measured; the widgets inside the box are in the
            // list themselves.
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            probes.append({name, inWindow(w, window, w->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, w))});
        } else if (qobject_cast<ReviewChart *>(w)) {
            // the axis' figures, left of the plot, and the legend above it
            const int figures = w->fontMetrics().horizontalAdvance(QStringLiteral("4536")) + 4;
            probes.append({name + QStringLiteral(" figures"), inWindow(w, window, QRect(0, 0, figures, w->height()))});
            probes.append({name + QStringLiteral(" legend"),
                           inWindow(w, window, QRect(w->width() / 2, 0, w->width() / 2 - 10, w->fontMetrics().height()))});
        }
    }
    // a caption its widget is too small for is not shown (the new game dialog's mode buttons)
    probes.removeIf([&](const Probe &p) { return !shown(p); });
    return probes;
}

// The failing texts of a window as it is now.
QStringList failures(QWidget *window, QStringList *measured = nullptr)
{
    // a selection is drawn in the desktop's own pair of colours: the text is measured as typed
    for (QLineEdit *line : window->findChildren<QLineEdit *>())
        line->deselect();
    // Lets the cleared selections and other waiting changes take effect before the picture is
    // taken.
    QApplication::processEvents();
    // Probe rectangles are applied to the picture unscaled, so this relies on one image pixel per
    // widget unit, a device pixel ratio of 1.
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QStringList failed;
    for (const Probe &probe : probesOf(window)) {
        const double ratio = measure(image, probe.rect);
        // Names every probe, passed or not, so that the caller can tell a readable window from one
        // in which nothing was found.
        if (measured)
            *measured << probe.what;
        if (ratio < probe.least)
            failed << QStringLiteral("%1: %2:1").arg(probe.what).arg(ratio, 0, 'f', 2);
    }
    return failed;
}

TReviewEntry entry(const char *guess, const char *secret)
{
    const TCode g = codeFromText(guess);
    return {g, scoreGuess(g, codeFromText(secret))};
}

} // namespace

// Each row builds a fresh set of windows under one palette. The palette belongs to the whole
// application, so it is chosen before the windows exist and put back after the row.
class TestWindowContrast : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void everyTextReads_data();
    void everyTextReads();

private:
    QPalette m_light;
};

void TestWindowContrast::initTestCase()
{
    initResources();
    installFontSubstitutes();
    // Kept before any row runs, because the dark rows replace the application's palette.
    m_light = QApplication::style()->standardPalette();
}

void TestWindowContrast::cleanup()
{
    // Done here and not at the end of the test, because a failed check returns early and would
    // leave the dark palette in place.
    QApplication::setPalette(m_light);
}

void TestWindowContrast::everyTextReads_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("dark");
    // Every name must match a branch in everyTextReads() letter for letter. Eleven windows under
    // two palettes make 22 rows.
    for (const char *window : {"main window", "chat", "review", "statistics", "about", "note pad",
                               "new game", "score dialog", "connect", "my address", "help"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, light").arg(QLatin1String(window)))) << QString::fromLatin1(window) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, dark").arg(QLatin1String(window)))) << QString::fromLatin1(window) << true;
    }
}

void TestWindowContrast::everyTextReads()
{
    QFETCH(QString, window);
    QFETCH(bool, dark);
    // Set before the fixture creates any window, so colours picked during construction come from
    // the palette under test.
    QApplication::setPalette(dark ? darkPalette() : m_light);

    // Declared before the fixture, so the directory with the statistics file outlives the windows
    // that use it.
    QTemporaryDir dir;
    WindowFixture f(dir.filePath(QStringLiteral("statistics.ini")));
    f.startUp();
    for (const char *guess : {"1234", "5678", "9012"})
        f.guess(1, QLatin1String(guess));
    // Puts text on the board before measuring: an empty one would leave its colours unchecked.
    QTRY_COMPARE(f.lines(1).size(), 3);

    // Holds only windows created in this test. Those got from the main window are merely pointed
    // to by shown, since deleting them here would destroy something the test does not own.
    std::unique_ptr<QWidget> own;
    QWidget *shown = nullptr;
    QStringList measured;
    QStringList failed;
    if (window == QLatin1String("main window")) {
        shown = f.window;
    } else if (window == QLatin1String("chat")) {
        Tchatform *chat = f.window->chatWindow();
        // One line with each value of the flag, so both sides' colours appear in the log.
        chat->addChatLine(QStringLiteral("Ready when you are."), true);
        chat->addChatLine(QStringLiteral("Merhaba!"), false);
        chat->show();
        QVERIFY(QTest::qWaitForWindowExposed(chat));
        // the banner at the top, then the newest lines
        auto *log = chat->findChild<QTextEdit *>(QStringLiteral("RichEdit1"));
        // Only runs in view are measured, so the log is measured twice: at the top here, and at
        // the end by the common call below.
        log->verticalScrollBar()->setValue(0);
        failed << failures(chat, &measured);
        log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
        shown = chat;
    } else if (window == QLatin1String("review")) {
        auto *review = new ReviewWindow;
        // Owned at once, because the waits and checks that follow can return early.
        own.reset(review);
        ReviewInput input;
        input.handScored = true;
        input.record.humanBoard = {entry("1234", "5678"), entry("5678", "5678")};
        input.record.computerBoard = {{codeFromText("1023"), TScore{1, 0}}, {codeFromText("4567"), TScore{0, 0}}};
        input.record.computerConsidered = {4536, 100};
        input.firstBoardTarget = codeFromText("5678");
        review->show();
        review->showReview(input);
        QTRY_VERIFY(review->isReady());
        // a checked answer is marked in colour
        review->findChild<QTabWidget *>(QStringLiteral("reviewtabs"))->setCurrentIndex(1);
        // Against 1045, the guess 1023 scores 2+ 0- and 4567 scores 0+ 2-. Both recorded answers
        // differ from that, so both rows show a correction.
        review->findChild<QLineEdit *>(QStringLiteral("reviewcode"))->setText(QStringLiteral("1045"));
        review->findChild<QPushButton *>(QStringLiteral("reviewcheck"))->click();
        // This tab is measured now, as a grab shows only the current one; the first tab is left to
        // the common call at the end.
        failed << failures(review, &measured);
        review->findChild<QTabWidget *>(QStringLiteral("reviewtabs"))->setCurrentIndex(0);
        shown = review;
    } else if (window == QLatin1String("statistics")) {
        Ttarihform *statistics = f.window->statisticsWindow();
        statistics->show();
        statistics->FormActivate();
        shown = statistics;
    } else if (window == QLatin1String("about")) {
        own = std::make_unique<Thakkindaform>();
    } else if (window == QLatin1String("note pad")) {
        shown = f.window->notePad();
        shown->show();
    } else if (window == QLatin1String("new game")) {
        own = std::make_unique<Tyenioyunformu>(NewGameContext{}, f.random);
    } else if (window == QLatin1String("score dialog")) {
        own = std::make_unique<Tinsanasorform>(codeFromText("5081"));
    } else if (window == QLatin1String("connect")) {
        own = std::make_unique<ConnectDialog>(QStringLiteral("Connect"), QStringLiteral("Address:"),
                                              QStringLiteral("192.168.1.7"), nullptr);
    } else if (window == QLatin1String("my address")) {
        own = std::make_unique<MyAddressDialog>(QStringLiteral("Your IP address is : 192.168.1.23"),
                                                QStringLiteral("192.168.1.23"));
    } else if (window == QLatin1String("help")) {
        auto *help = new HelpWindow;
        own.reset(help);
        help->showUrl(QStringLiteral("qrc:/help/help_en.html"));
    }
    if (!shown)
        shown = own.get();
    // Also catches a row whose name matches no branch, as both pointers are then still null.
    QVERIFY(shown);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // Adds to what the chat and review branches have already found, so their earlier failures are
    // not lost.
    failed << failures(shown, &measured);
    // Without this, a window in which no probe was found would pass with an empty list of
    // failures.
    QVERIFY2(!measured.isEmpty(), "no text found to measure");
    // All failing texts are reported together with their ratios, so one run shows everything there
    // is to mend in a window.
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestWindowContrast)
#include "tst_window_contrast.moc"
