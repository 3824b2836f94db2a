/*
 * Plays short scripts of match and connection texts into a StatusLine and checks which text is
 * left standing. Each data row gets a fresh Screen and StatusLine; the match's texts enter through
 * the MatchView the line hands out, the connection's through the line's own calls. What the line
 * decides to show comes back through Screen, which records it, so the final text is checked both
 * in the line and on the screen.
 */
#include "match/status_line.h"

#include <QtTest>

using namespace kodavci;

namespace {

// The window's status bar, as far as the line writes it.
class Screen : public MatchView {
public:
    // Texts in the order they were written; the last one is what a player would be reading.
    QStringList written;
    void showMatchStart(TGameMode) override {}
    void showLamps(bool, const LampsLit &) override {}
    void openGuessBox(GuessSide) override {}
    void closeGuessBoxes() override {}
    void appendBoardLine(GuessSide, const QString &) override {}
    void showBoardsScrolling() override {}
    void showMatchOver(const QString &, const QString &) override {}
    void setStatusText(const QString &text) override { written << text; }
    void showTallies(int, int) override {}
    void showRating(std::int32_t, std::uint32_t) override {}
};

} // namespace

class TestStatusLine : public QObject {
    Q_OBJECT
private slots:
    void lastWordStands_data();
    void lastWordStands();
};

void TestStatusLine::lastWordStands_data()
{
    // Each step is "<who>:<text>": m the match, c a word of the connection, l its listening
    // text, r that text brought up to date (the router answered).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the router's answer brings the listening text up to date")
        << QStringList{"l:Listening.", "r:Give your friend 6.0.0.1."} << "Give your friend 6.0.0.1.";
    QTest::newRow("a late answer leaves the match's word")
        << QStringList{"l:Listening.", "m:Welcome.", "r:Give your friend 6.0.0.1."} << "Welcome.";
    // The match writes the very text that is already shown, so the line still counts as the
    // listening text and the router's answer replaces it.
    QTest::newRow("the match repeating the listening text leaves it to be brought up to date")
        << QStringList{"m:Welcome.", "l:Start.", "m:Start.", "r:Give your friend 6.0.0.1."}
        << "Give your friend 6.0.0.1.";
    QTest::newRow("a word of the connection is not a listening text")
        << QStringList{"l:Listening.", "c:Disconnected.", "r:Give your friend 6.0.0.1."} << "Disconnected.";
    QTest::newRow("the match's word on a lost peer stands over both")
        << QStringList{"l:Listening.", "c:Disconnected.", "m:Connection lost, no result.", "r:Give your friend."}
        << "Connection lost, no result.";
    QTest::newRow("listening again: its text is brought up to date again")
        << QStringList{"l:Listening.", "m:Welcome.", "l:Listening again.", "r:Give your friend."}
        << "Give your friend.";
    // The answer arrives while "Welcome." stands and is dropped, not stored: the match's next word
    // replaces "Welcome." and nothing follows it.
    QTest::newRow("an answer kept back does not come up later")
        << QStringList{"l:Listening.", "m:Welcome.", "r:Give your friend.", "m:Your turn."} << "Your turn.";
}

void TestStatusLine::lastWordStands()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    Screen screen;
    StatusLine line(screen);
    for (const QString &step : steps) {
        // Skips the letter and the colon: "l:Listening." gives "Listening.". Later colons would
        // stay in the text.
        const QString text = step.mid(2);
        switch (step.at(0).toLatin1()) {
        case 'm': line.matchView().setStatusText(text); break;
        case 'c': line.connectionSays(text); break;
        case 'l': line.connectionListens(text); break;
        case 'r': line.reviseListening(text); break;
        }
    }
    QCOMPARE(line.text(), shown);
    // the line is what the screen shows: it writes every change, and nothing else does
    QCOMPARE(screen.written.last(), shown);
}

QTEST_GUILESS_MAIN(TestStatusLine)
#include "tst_status_line.moc"
