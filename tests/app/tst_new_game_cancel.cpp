// New Game asked for in the middle of a match: the window hands the dialog's result to the
// match, which goes on after Cancel and starts afresh after Start. What the match keeps and
// drops is the match's own tests' business; here the wiring is checked.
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
    f.next.level = QStringLiteral("cokakilli");
    f.next.first = QStringLiteral("5432");
    f.startUp();
    f.restartAgainst("9876");
    f.guess(1, QStringLiteral("1023"));
    f.guess(1, QStringLiteral("1024"));
    QVERIFY(!f.state().matchOver());

    f.next.start = false;
    f.get<QAction>(QStringLiteral("yenioyunmenuitem"))->trigger();
    QCOMPARE(f.dialogsShown, 2);
    QVERIFY(f.box(1)->isEnabled());
    // the same match goes on: the next guess is the third on both boards
    f.guess(1, QStringLiteral("1025"));
    QCOMPARE(f.lines(1).size(), 3);
    QCOMPARE(f.lines(2).size(), 3);
    QCOMPARE(parseLine(f.lines(1).last()).number, 3);
    QCOMPARE(parseLine(f.lines(2).last()).number, 3);
}

void TestNewGameCancel::startDropsTheMatch()
{
    WindowFixture f(storePath());
    f.next.level = QStringLiteral("cokakilli");
    f.startUp();
    f.restartAgainst("9876");
    f.guess(1, QStringLiteral("1023"));

    f.get<QAction>(QStringLiteral("yenioyunmenuitem"))->trigger();
    QCOMPARE(f.dialogsShown, 2);
    QVERIFY(f.lines(1).isEmpty() && f.lines(2).isEmpty());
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
