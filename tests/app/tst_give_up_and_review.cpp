// Giving up and the review of the last match, in the real window.
#include "window_fixture.h"

#include "ui/review_window.h"

#include <QAction>
#include <QMenu>
#include <QTableWidget>

using namespace kodavci;

class TestGiveUpAndReview : public QObject {
    Q_OBJECT
private slots:
    void init();
    void giveUpCountsALossAndOpensTheReview();
    void reviewClosedWhileAMatchRuns();
    void giveUpOnlyAgainstTheComputer();

private:
    static QAction *item(WindowFixture &f, const char *name)
    {
        auto *menu = f.get<QMenu>(QStringLiteral("Oyun1"));
        // the menu decides what it offers as it opens
        emit menu->aboutToShow();
        return f.window->findChild<QAction *>(QLatin1String(name));
    }
    QTemporaryDir m_dir;
    QString storePath() const { return m_dir.filePath(QStringLiteral("statistics.ini")); }
};

void TestGiveUpAndReview::init()
{
    QFile::remove(storePath());
    installLanguage(TLanguage::english);
}

void TestGiveUpAndReview::giveUpCountsALossAndOpensTheReview()
{
    WindowFixture f(storePath());
    f.next.level = QStringLiteral("dahaakilli");
    f.startUp();
    f.state().secondSecret = codeFromText("9876");
    f.guess(1, QStringLiteral("1023"));
    f.guess(1, QStringLiteral("4567"));
    QVERIFY(!f.state().matchOver);
    QVERIFY(item(f, "Pes1")->isEnabled());
    QVERIFY(!item(f, "Analiz1")->isEnabled());
    const std::uint8_t tally2 = f.state().winTally2;

    item(f, "Pes1")->trigger();
    QVERIFY(f.state().matchOver);
    QCOMPARE(f.label("Labelm1"), QStringLiteral("9876"));
    QCOMPARE(f.window->statistics().losses[std::size_t(TOpponentLevel::jack)], 1);
    QCOMPARE(f.state().winTally2, std::uint8_t(tally2 + 1));
    TStatistics stored;
    StatisticsStore(storePath()).loadStatisticsAtStart(stored);
    QCOMPARE(stored.losses[std::size_t(TOpponentLevel::jack)], 1);
    // no outcome box: giving up is the player's own choice
    QVERIFY(f.messages().isEmpty());

    ReviewWindow *review = f.window->reviewWindow();
    QVERIFY(review && review->isVisible());
    QTRY_VERIFY(review->isReady());
    QCOMPARE(review->table(1)->rowCount(), 2);
    QCOMPARE(review->table(1)->item(1, 1)->text(), QStringLiteral("4567"));
    QCOMPARE(review->table(2)->rowCount(), int(f.state().computerGuessCount));
    QVERIFY(!item(f, "Pes1")->isEnabled());
    QVERIFY(item(f, "Analiz1")->isEnabled());
    QVERIFY(f.get<QPushButton>(QStringLiteral("analizbutonu"))->isVisible());
}

void TestGiveUpAndReview::reviewClosedWhileAMatchRuns()
{
    WindowFixture f(storePath());
    f.startUp();
    f.guess(1, QStringLiteral("1023"));
    item(f, "Analiz1")->trigger();
    QVERIFY(!f.window->reviewWindow());

    item(f, "Pes1")->trigger();
    QVERIFY(f.window->reviewWindow()->isVisible());
    // a new match closes the review of the one before
    f.window->yenioyunmenuitemClick();
    QVERIFY(!f.window->reviewWindow()->isVisible());
    QVERIFY(!item(f, "Analiz1")->isEnabled());
    QVERIFY(!f.get<QPushButton>(QStringLiteral("analizbutonu"))->isVisible());
}

void TestGiveUpAndReview::giveUpOnlyAgainstTheComputer()
{
    WindowFixture f(storePath());
    f.next.mode = 1;
    f.next.first = QStringLiteral("1234");
    f.next.second = QStringLiteral("5678");
    f.startUp();
    QVERIFY(!f.state().matchOver);
    QVERIFY(!item(f, "Pes1")->isEnabled());
    item(f, "Pes1")->trigger();
    QVERIFY(!f.state().matchOver);
    QCOMPARE(f.window->statistics().losses, (std::array<std::int32_t, 4>{}));
}

QTEST_MAIN(TestGiveUpAndReview)
#include "tst_give_up_and_review.moc"
