// New Game asked for in the middle of a match: Cancel leaves the match exactly as it
// was, a started dialog drops it for a fresh one.
#include "window_fixture.h"

#include <QAction>

using namespace kodavci;

namespace {

struct BoardLine {
    int number = 0;
    TCode code;
    TScore score;
};

// "3     1203      1   2": number, code, plus, minus
BoardLine parseLine(const QString &line)
{
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    BoardLine out;
    if (parts.size() != 4)
        return out;
    out.number = parts[0].toInt();
    out.code = codeFromText(parts[1].toStdString());
    out.score = TScore{std::uint8_t(parts[2].toInt()), std::uint8_t(parts[3].toInt())};
    return out;
}

} // namespace

class TestNewGameCancel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cancelLeavesTheMatch();
    void startDropsTheMatch();
    void cancelBeforeAnyMatchSaysHowToStart_data();
    void cancelBeforeAnyMatchSaysHowToStart();

private:
    QTemporaryDir m_dir;
    QString storePath() const { return m_dir.filePath(QStringLiteral("statistics.ini")); }
};

void TestNewGameCancel::init()
{
    QFile::remove(storePath());
    installLanguage(TLanguage::english);
}

void TestNewGameCancel::cancelLeavesTheMatch()
{
    WindowFixture f(storePath());
    // joe filters the whole pool every turn, so each guess of his fits all his scores
    f.next.level = QStringLiteral("cokakilli");
    f.next.first = QStringLiteral("5432");
    f.startUp();
    f.restartAgainst("9876");
    f.guess(1, QStringLiteral("1023"));
    f.guess(1, QStringLiteral("1024"));
    QVERIFY(!f.state().matchOver);
    const int pool = f.controller().computer().pool().count;

    f.next.start = false;
    f.get<QAction>(QStringLiteral("yenioyunmenuitem"))->trigger();
    QCOMPARE(f.dialogsShown, 2);
    QCOMPARE(f.state().guessCount1, std::uint8_t(2));
    QCOMPARE(f.state().computerGuessCount, std::uint8_t(2));
    QCOMPARE(int(f.controller().computer().pool().count), pool);
    QVERIFY(f.box(1)->isEnabled());

    f.guess(1, QStringLiteral("1025"));
    QCOMPARE(f.lines(1).size(), 3);
    QCOMPARE(f.lines(2).size(), 3);
    QCOMPARE(parseLine(f.lines(1).last()).number, 3);
    const BoardLine third = parseLine(f.lines(2).last());
    QCOMPARE(third.number, 3);
    // the computer still knows its answers: its third guess gives each earlier guess
    // the score that guess was given
    for (int i = 0; i < 2; ++i) {
        const BoardLine earlier = parseLine(f.lines(2).at(i));
        QCOMPARE(earlier.number, i + 1);
        const TScore fits = scoreGuess(third.code, earlier.code);
        QCOMPARE(int(fits.plus), int(earlier.score.plus));
        QCOMPARE(int(fits.minus), int(earlier.score.minus));
    }
}

void TestNewGameCancel::startDropsTheMatch()
{
    WindowFixture f(storePath());
    f.next.level = QStringLiteral("cokakilli");
    f.startUp();
    f.restartAgainst("9876");
    f.guess(1, QStringLiteral("1023"));
    QVERIFY(f.controller().computer().pool().count < 4536);

    // the pool is full again before the new match against the computer begins
    f.get<QAction>(QStringLiteral("yenioyunmenuitem"))->trigger();
    QCOMPARE(f.dialogsShown, 2);
    QCOMPARE(int(f.controller().computer().pool().count), 4536);
    QCOMPARE(int(f.controller().computer().guessCount()), 0);
    QVERIFY(f.lines(1).isEmpty() && f.lines(2).isEmpty());
    f.restartAgainst("9876");
    f.guess(1, QStringLiteral("1024"));
    QCOMPARE(parseLine(f.lines(1).last()).number, 1);
    QCOMPARE(parseLine(f.lines(2).last()).number, 1);
}

void TestNewGameCancel::cancelBeforeAnyMatchSaysHowToStart_data()
{
    QTest::addColumn<bool>("turkish");
    QTest::addColumn<QString>("status");
    QTest::newRow("English") << false << "No match yet: press F2 to start one.";
    QTest::newRow("Turkish") << true
                             << QString::fromUtf8("Henüz oyun yok: başlamak için F2'ye basın.");
}

void TestNewGameCancel::cancelBeforeAnyMatchSaysHowToStart()
{
    QFETCH(bool, turkish);
    QFETCH(QString, status);
    if (turkish) {
        TStatistics stats;
        stats.turkish = true;
        StatisticsStore(storePath()).saveStatistics(stats);
    }
    WindowFixture f(storePath());
    f.next.start = false;
    f.startUp();
    QCOMPARE(f.window->statusText(), status);
    // whole, not cut at the bar's edge
    auto *panel = f.window->findChild<QLabel *>(QStringLiteral("statuspanel"));
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->text(), status);
    // Cancel once more: still no match, still the same line
    f.window->setStatusText(QString());
    f.window->yenioyunmenuitemClick();
    QCOMPARE(f.window->statusText(), status);
    // a match that starts has its own first line
    f.next.start = true;
    f.window->yenioyunmenuitemClick();
    QVERIFY(f.window->statusText() != status);
    // and Cancel in the middle of a match leaves that match's line
    const QString matchStatus = f.window->statusText();
    f.next.start = false;
    f.window->yenioyunmenuitemClick();
    QCOMPARE(f.window->statusText(), matchStatus);
}

QTEST_MAIN(TestNewGameCancel)
#include "tst_new_game_cancel.moc"
