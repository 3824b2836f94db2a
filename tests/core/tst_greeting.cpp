/*
 * Checks the greeting chosen for an hour and weekday, the new year dates and the opponents' name
 * prefixes. The greeting depends on chance as well, so each row scripts the random values and the
 * check then demands that all of them were used. That fixes the number of draws along with the
 * text.
 */
#include "core/match_start.h"
#include "scripted_random.h"
#include "core/random.h"

#include <QTest>

using namespace kodavci;

class TestGreeting : public QObject {
    Q_OBJECT
private slots:
    void greeting_data();
    void greeting();
    void newYear_data();
    void newYear();
    void prefixes();
};

void TestGreeting::greeting_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("day");      // 1 Monday .. 7 Sunday
    // Values in the order they are taken. The night rows list two: the first picks the night line,
    // the last decides the day rule. Other hours take just the day rule's value.
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<QString>("text");
    // With 0 the day rule stays out and the hour alone decides; in the rows below, 2 is the value
    // that lets it in.
    const QList<int> noDayRule{0};
    QTest::newRow("morning") << 8 << 3 << noDayRule << "Good Morning!";
    QTest::newRow("afternoon") << 15 << 3 << noDayRule << "Good Afternoon!";
    QTest::newRow("noon keeps welcome") << 12 << 3 << noDayRule << "Welcome.";
    QTest::newRow("evening keeps welcome") << 19 << 3 << noDayRule << "Welcome.";
    QTest::newRow("night sky") << 23 << 3 << QList<int>{1, 0} << kNightSkyLine;
    QTest::newRow("poplars") << 2 << 3 << QList<int>{2, 0} << "The waltz of poplars..";
    QTest::newRow("cicadas") << 22 << 3 << QList<int>{3, 0} << "The melody of cicadas..";
    QTest::newRow("blue night") << 5 << 3 << QList<int>{4, 0} << "Blue night.";
    QTest::newRow("quiet night") << 5 << 3 << QList<int>{6, 0} << "Welcome.";
    // The night draw of 1 has already picked the night sky line, yet the day rule's 2 replaces it.
    // The next row changes only that last value to 3, and the night line stays.
    QTest::newRow("friday night, day rule wins") << 23 << 5 << QList<int>{1, 2} << "Weekend in the end. How nice.";
    QTest::newRow("friday night, day rule missed") << 23 << 5 << QList<int>{1, 3} << kNightSkyLine;
    QTest::newRow("sunday bell") << 12 << 7 << QList<int>{2} << "For whom the bell tolls";
    QTest::newRow("sunday afternoon") << 15 << 7 << QList<int>{2} << "Have a nice Sunday!";
    QTest::newRow("sunday evening outside the rule") << 20 << 7 << QList<int>{2} << "Welcome.";
    QTest::newRow("monday dawn") << 5 << 1 << QList<int>{5, 2} << kMondayDawnLine;
    QTest::newRow("monday morning") << 9 << 1 << QList<int>{2} << "Monday morning.";
    QTest::newRow("tuesday glory") << 7 << 2 << QList<int>{2} << "Morning glory.";
    QTest::newRow("thursday glory") << 10 << 4 << QList<int>{2} << "Morning glory.";
    QTest::newRow("wednesday too late") << 11 << 3 << QList<int>{2} << "Welcome.";
    QTest::newRow("saturday") << 3 << 6 << QList<int>{5, 2} << "Weekend in the end. How nice.";
    // A value of 2 is not enough by itself: the day rule also has its hours, and at 14 on a
    // Saturday the plain afternoon text remains.
    QTest::newRow("saturday afternoon") << 14 << 6 << QList<int>{2} << "Good Afternoon!";
}

void TestGreeting::greeting()
{
    QFETCH(int, hour);
    QFETCH(int, day);
    QFETCH(QList<int>, draws);
    QFETCH(QString, text);
    ScriptedRandom random(std::vector<int>(draws.begin(), draws.end()));
    QCOMPARE(QString::fromStdString(chooseGreeting(hour, day, random)), text);
    // Catches a draw that was skipped, which the text alone might not show.
    QCOMPARE(random.remaining(), std::size_t(0));
}

void TestGreeting::newYear_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("newYear");
    QTest::newRow("1 January") << 1 << 1 << true;
    QTest::newRow("31 December") << 12 << 31 << true;
    QTest::newRow("2 January") << 1 << 2 << false;
    QTest::newRow("30 December") << 12 << 30 << false;
    // Has the month of one valid date and the day of the other, so testing month and day
    // separately would wrongly accept it.
    QTest::newRow("31 January") << 1 << 31 << false;
}

void TestGreeting::newYear()
{
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, newYear);
    QCOMPARE(isNewYearDate(month, day), newYear);
}

void TestGreeting::prefixes()
{
    // The text differs from the enumerator's spelling, so it can't be derived from the name. Each
    // prefix carries its own colon and space.
    QCOMPARE(opponentPrefixFor(TOpponentLevel::averell), std::string("Avarel: "));
    QCOMPARE(opponentPrefixFor(TOpponentLevel::william), std::string("William: "));
    QCOMPARE(opponentPrefixFor(TOpponentLevel::jack), std::string("Jack: "));
    QCOMPARE(opponentPrefixFor(TOpponentLevel::joe), std::string("Joe: "));
    QVERIFY(std::string(kNightSkyLine).size() < 40);
    QVERIFY(std::string(kNightSkyLine).ends_with(".."));
    QVERIFY(std::string(kMondayDawnLine).size() < 40);
}

QTEST_APPLESS_MAIN(TestGreeting)
#include "tst_greeting.moc"
