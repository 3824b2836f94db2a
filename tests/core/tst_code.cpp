/*
 * Checks how digits become scores, display text and random codes, with no window involved. Where a
 * check has a table, the slot ending in _data fills it and the slot of the same name runs once for
 * each row. Scoring is held against a second implementation written here and against the full
 * split of one guess. The draws are tested twice over: a seeded engine shows their spread, and
 * scripted values show the exact order in which numbers turn into digits.
 */
#include "core/code.h"
#include "scripted_random.h"
#include "core/match_start.h"
#include "core/random.h"

#include <QTest>
#include <map>
#include <set>

using namespace kodavci;

// Has to stand outside any namespace, because it specialises a template of Qt's own.
Q_DECLARE_METATYPE(kodavci::TCode)

namespace {

TCode code(const char *text)
{
    return codeFromText(text);
}

// The loop gives ascending order, and starting at 1000 keeps 0 out of the lead. The checks below
// rely on that order when they expect 1023 first and 9876 last.
std::vector<TCode> admissibleCodes()
{
    std::vector<TCode> all;
    for (int v = 1000; v <= 9999; ++v) {
        const TCode c = codeFromValue(v);
        if (isAdmissible(c))
            all.push_back(c);
    }
    return all;
}

// the textbook count: a digit matches at most once, in place first
TScore referenceScore(const TCode &g, const TCode &s)
{
    TScore r;
    // used marks digits of the secret, taken marks digits of the guess. The first pass sets both,
    // so a digit matched in place can't come back as a minus.
    bool used[4] = {};
    bool taken[4] = {};
    for (int i = 0; i < 4; ++i)
        if (g.d[i] == s.d[i]) {
            ++r.plus;
            used[i] = taken[i] = true;
        }
    for (int i = 0; i < 4; ++i) {
        if (taken[i])
            continue;
        // Guess 9877 against 7123: the 7 in third place takes the secret's only 7, the one in
        // fourth place finds nothing, and the score is 0 1. The game's rule gives 0 2 there, so
        // the two agree only where digits don't repeat.
        for (int j = 0; j < 4; ++j)
            if (!used[j] && g.d[i] == s.d[j]) {
                ++r.minus;
                used[j] = true;
                break;
            }
    }
    return r;
}

// types a key sequence into a box the way the guess boxes do; the caret stays at the end
// unless the row moves it with '<' (home)
QString typeInto(const QString &keys)
{
    std::u16string text;
    std::size_t caret = 0;
    for (QChar k : keys) {
        if (k == QLatin1Char('<')) {
            caret = 0;
            continue;
        }
        const char16_t key = k == QLatin1Char('#') ? kBackspace : char16_t(k.unicode());
        // The filter sees the text as it was before the key. Clearing comes ahead of the
        // acceptance test because a refused key can still empty the box: 0 then x leaves nothing,
        // 0 then 5 leaves 5.
        const KeyFilterResult r = filterCodeKey(text, key);
        if (r.clearBox) {
            text.clear();
            caret = 0;
        }
        if (!r.accepted)
            continue;
        if (key == kBackspace) {
            // At the start of the text there is nothing to the left, and caret - 1 would wrap
            // round to a huge unsigned position.
            if (caret > 0) {
                text.erase(caret - 1, 1);
                --caret;
            }
        } else if (text.size() < 4) {
            // Inserting at the caret instead of appending is what turns 123, home, 0 into 0123.
            text.insert(caret, 1, key);
            ++caret;
        }
    }
    return QString::fromStdU16String(text);
}

} // namespace

class TestCode : public QObject {
    Q_OBJECT
private slots:
    void scoring_data();
    void scoring();
    void scoringMatchesReferenceOverAllCodes();
    void splitOfOneGuess();
    void keyFilter_data();
    void keyFilter();
    void textConversion_data();
    void textConversion();
    void boardLine_data();
    void boardLine();
    void computerSecretIsUniformAndAdmissible();
    void randomCodeHasNoZero();
};

void TestCode::scoring_data()
{
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("guess");
    QTest::addColumn<int>("plus");
    QTest::addColumn<int>("minus");
    QTest::newRow("two in place, two swapped") << "1234" << "1243" << 2 << 2;
    QTest::newRow("all reversed") << "1234" << "4321" << 0 << 4;
    QTest::newRow("nothing") << "1234" << "5678" << 0 << 0;
    QTest::newRow("found") << "1234" << "1234" << 4 << 0;
    QTest::newRow("repeated guess digit counts twice") << "7123" << "9877" << 0 << 2;
    QTest::newRow("zero inside") << "5081" << "1058" << 1 << 3;
}

void TestCode::scoring()
{
    QFETCH(QString, secret);
    QFETCH(QString, guess);
    QFETCH(int, plus);
    QFETCH(int, minus);
    // The rows name the secret first, but the call takes the guess first.
    const TScore s = scoreGuess(code(guess.toLatin1()), code(secret.toLatin1()));
    QCOMPARE(int(s.plus), plus);
    QCOMPARE(int(s.minus), minus);
}

void TestCode::scoringMatchesReferenceOverAllCodes()
{
    const auto all = admissibleCodes();
    QCOMPARE(all.size(), std::size_t(4536));
    QCOMPARE(codeToText(all.front()), std::string("1023"));
    QCOMPARE(codeToText(all.back()), std::string("9876"));
    // with four different digits on both sides the game's rule is the textbook one
    for (std::size_t i = 0; i < all.size(); i += 7) {
        // Every seventh guess meets every secret: 648 times 4536, about 2.9 million pairs. A plain
        // if keeps the message from being built unless a pair differs.
        for (const TCode &s : all) {
            const TScore a = scoreGuess(all[i], s);
            const TScore b = referenceScore(all[i], s);
            if (!(a == b))
                QFAIL(qPrintable(QStringLiteral("%1 against %2")
                                     .arg(QString::fromStdString(codeToText(all[i])),
                                          QString::fromStdString(codeToText(s)))));
        }
    }
}

void TestCode::splitOfOneGuess()
{
    // how the 4536 secrets answer the guess 1234
    std::map<std::pair<int, int>, int> split;
    for (const TCode &s : admissibleCodes()) {
        const TScore r = scoreGuess(code("1234"), s);
        ++split[{r.plus, r.minus}];
    }
    // One entry by hand: for 3 0 a single place changes to a digit outside 1..4. Places two to
    // four can each take six digits (0, 5..9), the first only five, so 18 + 5 = 23. The pair 3 1
    // is absent because it can't occur.
    const std::map<std::pair<int, int>, int> expected = {
        {{0, 0}, 300}, {{0, 1}, 1260}, {{0, 2}, 1155}, {{0, 3}, 253}, {{0, 4}, 9},
        {{1, 0}, 420}, {{1, 1}, 660},  {{1, 2}, 207},  {{1, 3}, 8},   {{2, 0}, 165},
        {{2, 1}, 69},  {{2, 2}, 6},    {{3, 0}, 23},   {{4, 0}, 1}};
    int total = 0;
    for (const auto &[k, v] : split)
        total += v;
    QCOMPARE(total, 4536);
    // Has to come before the loop below: split[k] adds a missing key with a count of 0 and would
    // change the size.
    QCOMPARE(split.size(), expected.size());
    for (const auto &[k, v] : expected)
        QCOMPARE(split[k], v);
}

void TestCode::keyFilter_data()
{
    QTest::addColumn<QString>("keys");   // '#' is Backspace, '<' moves the caret home
    QTest::addColumn<QString>("text");
    QTest::newRow("four digits") << "1234" << "1234";
    QTest::newRow("repeated digit refused") << "1123" << "123";
    QTest::newRow("letters and signs refused") << "1a b-2+3" << "123";
    QTest::newRow("zero first is kept") << "0" << "0";
    QTest::newRow("zero then five leaves five") << "05" << "5";
    QTest::newRow("zero then zero leaves nothing") << "00" << "";
    QTest::newRow("letter after zero still empties") << "0x" << "";
    QTest::newRow("backspace after zero acts on the emptied box") << "0#" << "";
    QTest::newRow("backspace") << "123#4" << "124";
    QTest::newRow("fifth digit impossible") << "12345" << "1234";
    QTest::newRow("caret home gives a leading zero") << "123<0" << "0123";
    // After home and 0 the box holds 0123. The leading 0 makes the next key clear all four digits,
    // not just the 0, and then the 5 goes in alone.
    QTest::newRow("next key after a leading zero empties") << "123<05" << "5";
}

void TestCode::keyFilter()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QCOMPARE(typeInto(keys), text);
}

// Malformed text still yields a code and no error, so results such as 0000 or 1004 are ordinary
// values here, admissible or not.
void TestCode::textConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    QTest::newRow("plain") << "1234" << "1234";
    QTest::newRow("non-digits give 0") << "1a?4" << "1004";
    QTest::newRow("short text gives 0 for the rest") << "12" << "1200";
    QTest::newRow("empty") << "" << "0000";
    QTest::newRow("long text uses four") << "987654" << "9876";
}

void TestCode::textConversion()
{
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QCOMPARE(QString::fromStdString(codeToText(codeFromText(text.toStdString()))), digits);
}

// The line shows only the last digit of the guess number, so its columns stay put after the ninth
// guess. The number is passed as eight bits, which limits the rows to 255.
void TestCode::boardLine_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("guess");
    QTest::addColumn<int>("plus");
    QTest::addColumn<int>("minus");
    QTest::addColumn<QString>("line");
    QTest::newRow("third guess") << 3 << "1243" << 2 << 2 << "3     1243      2   2";
    QTest::newRow("zero score") << 1 << "1203" << 0 << 0 << "1     1203      0   0";
    QTest::newRow("tenth shows 0") << 10 << "5678" << 0 << 1 << "0     5678      0   1";
    QTest::newRow("23 shows 3") << 23 << "5678" << 1 << 0 << "3     5678      1   0";
    QTest::newRow("250 shows 0") << 250 << "9876" << 4 << 0 << "0     9876      4   0";
}

void TestCode::boardLine()
{
    QFETCH(int, number);
    QFETCH(QString, guess);
    QFETCH(int, plus);
    QFETCH(int, minus);
    QFETCH(QString, line);
    // The qualified name is needed: inside this slot a bare boardLine would find the slot itself.
    QCOMPARE(QString::fromStdString(kodavci::boardLine(std::uint8_t(number), code(guess.toLatin1()),
                                                       std::uint8_t(plus), std::uint8_t(minus))),
             line);
}

void TestCode::computerSecretIsUniformAndAdmissible()
{
    // A fixed seed makes the counts the same on each run, so the band below can't fail by chance.
    EngineRandom random(12345u);
    std::map<int, int> seen;
    std::set<int> secondPlaceZero;
    const int draws = 4536 * 40;
    for (int i = 0; i < draws; ++i) {
        const TCode c = drawComputerSecret(random);
        QVERIFY(isAdmissible(c));
        ++seen[codeValue(c)];
        // An admissible code can't lead with 0, so only the other three places are watched, and 0
        // must turn up in all of them.
        for (int k = 1; k < 4; ++k)
            if (c.d[k] == 0)
                secondPlaceZero.insert(k);
    }
    // The map holds no entry for a code that was never drawn, so low alone would not reveal one.
    QCOMPARE(seen.size(), std::size_t(4536));
    QCOMPARE(secondPlaceZero.size(), std::size_t(3));
    int low = draws, high = 0;
    for (const auto &[v, n] : seen) {
        low = std::min(low, n);
        high = std::max(high, n);
    }
    // 40 expected each; a fair draw stays well inside this band
    QVERIFY2(low >= 10 && high <= 80, qPrintable(QStringLiteral("%1..%2").arg(low).arg(high)));

    // the digit list is taken in order: first pick 1 + random(9), then positions of what is left
    ScriptedRandom scripted({0, 0, 0, 0});
    QCOMPARE(codeToText(drawComputerSecret(scripted)), std::string("1023"));
    // 1 + 8 gives 9 and leaves 0..8; position 8 is 8, then position 7 of 0..7 is 7, then position
    // 6 of 0..6 is 6. With zeros, the same steps give 1, 0, 2, 3.
    ScriptedRandom last({8, 8, 7, 6});
    QCOMPARE(codeToText(drawComputerSecret(last)), std::string("9876"));
}

void TestCode::randomCodeHasNoZero()
{
    EngineRandom random(7u);
    for (int i = 0; i < 2000; ++i) {
        const TCode c = drawRandomCode(random);
        QVERIFY(isAdmissible(c));
        for (auto digit : c.d)
            QVERIFY(digit != 0);
    }
    // a repeated draw is drawn again
    ScriptedRandom scripted({0, 0, 0, 1, 1, 2, 3});
    // Each value plus one is a digit: 1, then 1 twice refused, 2, then 2 refused, 3 and 4. All
    // seven values are needed for four digits.
    QCOMPARE(codeToText(drawRandomCode(scripted)), std::string("1234"));
}

QTEST_APPLESS_MAIN(TestCode)
#include "tst_code.moc"
