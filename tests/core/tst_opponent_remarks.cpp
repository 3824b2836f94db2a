// The computer's remarks: which line each draw gives, the flavour tables, and the
// optional talk file.
#include "core/random.h"
#include "scripted_random.h"
#include "core/remarks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <set>
#include <string>
#include <vector>

using namespace kodavci;

// QTest::addColumn and QFETCH carry values through QVariant, so an enum used as a column type has
// to be known to Qt's meta type system.
Q_DECLARE_METATYPE(kodavci::TOpponentLevel)
Q_DECLARE_METATYPE(std::string)

namespace {

using Draws = std::vector<int>;

// The result is put in front of remarks by the functions under test, and the expected texts in the
// tables below repeat it letter for letter, "Avarel" included.
const char *prefixOf(TOpponentLevel level)
{
    // The array is indexed by the enum's numeric value, so its order has to follow averell,
    // william, jack, joe as 0 to 3. A new level needs an entry here, or the index runs past the
    // end.
    static const char *prefixes[] = {"Avarel: ", "William: ", "Jack: ", "Joe: "};
    return prefixes[int(level)];
}

const TOpponentLevel allLevels[] = {TOpponentLevel::averell, TOpponentLevel::william,
                                    TOpponentLevel::jack, TOpponentLevel::joe};

// Gathers a table by text and not by pointer, so entries that repeat a line collapse into one. The
// set's size is therefore the number of different lines, not the number of entries.
template <std::size_t N>
std::set<std::string> distinct(const std::array<const char *, N> &table)
{
    return std::set<std::string>(table.begin(), table.end());
}

// QVERIFY2 returns from the function it stands in. A bad line ends this helper and marks the test
// as failed, but the calling test carries on with its next table.
template <std::size_t N>
void checkLines(const std::array<const char *, N> &table)
{
    for (const char *line : table) {
        const std::string s(line);
        // The line itself is the failure message, so the log shows which entry is too short or too
        // long.
        QVERIFY2(s.size() >= 10 && s.size() <= 63, line);
        // Reading the bytes as unsigned char keeps those above 127 positive on every platform, so
        // they fail the upper bound. Tabs, line breaks and DEL are refused as well.
        for (unsigned char c : s)
            QVERIFY2(c >= 32 && c < 127, line);
    }
}

// Writes a talk file into dir and returns its path.
std::string writeTalk(const QTemporaryDir &dir, const QByteArray &content)
{
    // The fixed name matters: the test of the default path expects to find this very file in the
    // working folder. A second call with the same dir replaces the first content.
    const QString path = dir.filePath(QStringLiteral("talk.txt"));
    QFile f(path);
    // QVERIFY cannot be used in a function that returns a value, because it expands to a plain
    // return. qFatal aborts the whole run instead.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the talk file");
    // Nothing is flushed by hand: f is destroyed on return, which closes the file, so the content
    // is on disk before the caller reads it.
    f.write(content);
    return path.toStdString();
}

// Five lines, the number that pickLine skips before the first remark. The closing line break makes
// whatever a test appends start on line six.
QByteArray header() { return "h1\nh2\nh3\nh4\nh5\n"; }

} // namespace

// QTest pairs each slot with the slot of the same name plus "_data", which fills the rows, then
// runs the test once per row. Renaming one without the other breaks the pair. Most tests feed a
// fixed list of draws and then check how many are left, so the number and order of draws are part
// of what is pinned down.
class TestOpponentRemarks : public QObject {
    Q_OBJECT

private slots:
    void tablesHaveTheirSizesAndWeights()
    {
        // The challenge table is drawn from up to index 21 further down, which makes 22 entries.
        // Two lines stand there three times each, so 22 - 2 - 2 leaves 18 different ones.
        QCOMPARE(distinct(challengeLines).size(), std::size_t(18));
        QCOMPARE(distinct(chatterLines).size(), std::size_t(112));
        QCOMPARE(distinct(joeWinLines).size(), std::size_t(30));
        QCOMPARE(distinct(joeLossLines).size(), std::size_t(19));
        // Compares every listed entry with the first listed one. The std::string on the left makes
        // this a comparison of text, where two char pointers would compare addresses.
        auto same = [](auto &table, std::initializer_list<int> at) {
            for (int i : at)
                if (std::string(table[std::size_t(i)]) != table[std::size_t(*at.begin())])
                    return false;
            return true;
        };
        // A repeated line is a weight: with one draw over the indexes, a line that fills three
        // entries comes up three times as often as a single one. Removing the repeats would change
        // the odds and shift every later index.
        QVERIFY(same(challengeLines, {0, 1, 2}));
        QVERIFY(same(challengeLines, {12, 13, 14}));
        QVERIFY(same(chatterLines, {50, 51, 52}));
        QVERIFY(same(chatterLines, {58, 59, 60}));
        QVERIFY(same(chatterLines, {82, 83}));
        QVERIFY(same(joeWinLines, {0, 10, 11, 12, 13}));
        QVERIFY(same(joeWinLines, {6, 7}));
        QCOMPARE(std::string(joeWinLines[0]), std::string("Yes. Dont worry. Try Again."));
        QCOMPARE(std::string(joeWinLines[6]), std::string("Dalton Power!"));
        QCOMPARE(std::string(joeWinLines[8]), std::string("Joe: Keh keh keh."));
        QCOMPARE(std::string(joeWinLines[9]), std::string("Joe: Hehe."));
        checkLines(challengeLines);
        checkLines(chatterLines);
        checkLines(joeWinLines);
        checkLines(joeLossLines);
        // These lines are said by different levels with the speaker's prefix put in front, as in
        // "Joe: " + challengeLines[4], so a line must not bring a speaker of its own.
        for (const char *line : challengeLines)
            QVERIFY2(std::string(line).find(':') == std::string::npos, line);

        // a speaker whose name holds "Joe", then a colon
        int joeSpeaks = 0;
        // Going over the distinct lines counts a weighted line once, so changing a weight leaves
        // the 26 below alone.
        for (const std::string &line : distinct(joeWinLines)) {
            const auto colon = line.find(':');
            // The check for a colon comes first because a line such as "Dalton Power!" has none.
            // Only the part before the colon is searched, so a remark that merely mentions Joe
            // afterwards does not count.
            joeSpeaks += colon != std::string::npos && line.substr(0, colon).find("Joe") != std::string::npos;
        }
        QCOMPARE(joeSpeaks, 26);
        for (const char *line : joeLossLines) {
            const std::string s(line);
            // rfind with position 0 can match at the very start only, which makes it a "starts
            // with" test.
            QVERIFY2(s.rfind("Joe: ", 0) == 0 || s.rfind("Joe, ", 0) == 0, line);
        }
    }

    void guessRemark_data()
    {
        QTest::addColumn<int>("plus");
        QTest::addColumn<int>("minus");
        QTest::addColumn<QString>("expected");
        QTest::newRow("3 plus") << 3 << 0 << "Jack: Dangerous. You are very close.";
        // The sum of both counts decides before the 3 plus case does: 3 + 1 = 4 means that all
        // digits are known, so the "very close" line must not appear.
        QTest::newRow("3 plus 1 minus: all digits wins") << 3 << 1 << "Jack: You found all digits in my code.";
        QTest::newRow("found") << 4 << 0 << "Jack: You found all digits in my code.";
        QTest::newRow("all digits out of place") << 0 << 4 << "Jack: You found all digits in my code.";
        QTest::newRow("zero") << 0 << 0 << "Jack: Zero! You are lucky.";
        // 2 + 1 = 3 fits no case, and silence is an empty string without the prefix.
        QTest::newRow("nothing to say") << 2 << 1 << "";
    }
    void guessRemark()
    {
        QFETCH(int, plus);
        QFETCH(int, minus);
        QFETCH(QString, expected);
        // The slot has the same name as the function under test and hides it inside the class.
        // Without the kodavci:: qualifier the call would look up the slot.
        QCOMPARE(QString::fromStdString(kodavci::guessRemark("Jack: ", plus, minus)), expected);
    }

    void ratingRemark_data()
    {
        // The rows stand on both sides of each border. Lower ends belong to their band, so 499 and
        // 500 differ, while the master band runs up to and including 2500. Negative ratings, 1000
        // to 1349, 1400 to 1499 and 100000 give no comment.
        QTest::addColumn<int>("rating");
        QTest::addColumn<QString>("expected");   // empty: the band has no comment
        const QString ranTan = "Let Ran Tan Plan help you.";
        const QString blue = "You can reach to the blue color. Just think more carefully.";
        QTest::newRow("-1") << -1 << "";
        QTest::newRow("0") << 0 << ranTan;
        QTest::newRow("499") << 499 << ranTan;
        QTest::newRow("500") << 500 << blue;
        QTest::newRow("999") << 999 << blue;
        QTest::newRow("1000") << 1000 << "";
        QTest::newRow("1349") << 1349 << "";
        QTest::newRow("1350") << 1350 << "You are about to be promoted. :)";
        QTest::newRow("1399") << 1399 << "You are about to be promoted. :)";
        QTest::newRow("1400") << 1400 << "";
        QTest::newRow("1499") << 1499 << "";
        QTest::newRow("1500") << 1500 << "Good Rating: 1500";
        QTest::newRow("1599") << 1599 << "Good Rating: 1599";
        QTest::newRow("1600") << 1600 << "1600. cool rating..";
        QTest::newRow("1799") << 1799 << "1799. cool rating..";
        QTest::newRow("1800") << 1800 << "Hmm. An advanced player..";
        QTest::newRow("2199") << 2199 << "Hmm. An advanced player..";
        QTest::newRow("2200") << 2200 << "I wont worry if I lose. Very high rating: 2200";
        QTest::newRow("2299") << 2299 << "I wont worry if I lose. Very high rating: 2299";
        QTest::newRow("2300") << 2300 << "Master, your rating is: 2300";
        QTest::newRow("2500") << 2500 << "Master, your rating is: 2500";
        QTest::newRow("2501") << 2501 << "Your Excellency, your rating is: 2501";
        QTest::newRow("99999") << 99999 << "Your Excellency, your rating is: 99999";
        QTest::newRow("100000") << 100000 << "";
    }
    void ratingRemark()
    {
        QFETCH(int, rating);
        QFETCH(QString, expected);
        const auto r = kodavci::ratingRemark(rating);
        // The optional is read only if it holds a value. Otherwise a null QString is compared,
        // which Qt treats as equal to the empty expected text.
        QCOMPARE(r ? QString::fromStdString(*r) : QString(), expected);
    }

    void firstGuessRemark_data()
    {
        QTest::addColumn<TOpponentLevel>("level");
        QTest::addColumn<int>("rating");
        QTest::addColumn<Draws>("draws");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("drawsLeft");
        // The 99 is a surplus draw: one left over proves that the level's own line costs exactly
        // two draws.
        QTest::newRow("averell's line") << TOpponentLevel::averell << 1200 << Draws{0, 0, 99} << "Avarel: What is this? This window? Those numbers?" << 1;
        QTest::newRow("william's line") << TOpponentLevel::william << 1200 << Draws{4, 6} << "William: Please do not win too early." << 0;
        QTest::newRow("jack's line") << TOpponentLevel::jack << 1200 << Draws{0, 0} << "Jack: Hehe. Lets beat you." << 0;
        QTest::newRow("joe's line") << TOpponentLevel::joe << 1200 << Draws{0, 0} << "Joe: Dont worry if you lose." << 0;
        // A first draw of 3 leads to the challenge, which takes a second draw as the index into
        // its table, here 4. One more draw follows for the rating, so this path uses three.
        QTest::newRow("challenge") << TOpponentLevel::joe << 1200 << Draws{3, 4, 0} << QString("Joe: ") + challengeLines[4] << 0;
        QTest::newRow("challenge, last line") << TOpponentLevel::jack << 1200 << Draws{3, 21, 0} << QString("Jack: ") + challengeLines[21] << 0;
        QTest::newRow("rating over level line") << TOpponentLevel::william << 1550 << Draws{0, 5} << "William: Good Rating: 1550" << 0;
        // The rating remark comes last and replaces what was chosen before: draw 8 has already
        // picked a challenge line when the final 5 brings in the rating.
        QTest::newRow("rating over challenge") << TOpponentLevel::jack << 2400 << Draws{3, 8, 5} << "Jack: Master, your rating is: 2400" << 0;
        // With the same draws as the row above, a rating of 1200 has no comment. The last draw is
        // still used up, but the challenge line stays.
        QTest::newRow("1200 keeps the challenge") << TOpponentLevel::jack << 1200 << Draws{3, 8, 5} << QString("Jack: ") + challengeLines[8] << 0;
        QTest::newRow("1200 keeps the level line") << TOpponentLevel::averell << 1200 << Draws{1, 5} << "Avarel: What is this? This window? Those numbers?" << 0;
    }
    void firstGuessRemark()
    {
        QFETCH(TOpponentLevel, level);
        QFETCH(int, rating);
        QFETCH(Draws, draws);
        QFETCH(QString, expected);
        QFETCH(int, drawsLeft);
        ScriptedRandom random(draws);
        QCOMPARE(QString::fromStdString(kodavci::firstGuessRemark(level, prefixOf(level), rating, random)),
                 expected);
        QCOMPARE(int(random.remaining()), drawsLeft);
        // This remark must leave the generator's seed alone, unlike chatterRemark, which is
        // expected to reseed once per call.
        QCOMPARE(random.reseeds(), 0);
    }

    void chatterRemark_data()
    {
        QTest::addColumn<TOpponentLevel>("level");
        QTest::addColumn<Draws>("draws");
        QTest::addColumn<QString>("expected");
        QTest::newRow("averell lunch 3") << TOpponentLevel::averell << Draws{3} << "Avarel: When do we have lunch Joe?";
        QTest::newRow("averell lunch 7") << TOpponentLevel::averell << Draws{7} << "Avarel: When do we have lunch Joe?";
        QTest::newRow("averell mother") << TOpponentLevel::averell << Draws{8} << "Avarel: I miss my mother...";
        QTest::newRow("averell biscuit") << TOpponentLevel::averell << Draws{10} << "Avarel: Where is my hard biscuit?";
        // One draw can mean different things by level: 9 is Joe's line, while 8 is a line for
        // Averell and silence for William.
        QTest::newRow("joe noise") << TOpponentLevel::joe << Draws{9} << "Joe: Stop the noise Averell!";
        // Only this branch of the table takes a second draw, the index into chatterLines. 116 is
        // the last entry: 112 different lines plus the five repeats checked above make 117.
        QTest::newRow("chatter line") << TOpponentLevel::william << Draws{15, 116} << QString("William: ") + chatterLines[116];
        QTest::newRow("calm down") << TOpponentLevel::jack << Draws{16} << "Jack: Calm down Joe.";
        QTest::newRow("joe never calms himself") << TOpponentLevel::joe << Draws{16} << "";
        QTest::newRow("joe has no lunch") << TOpponentLevel::joe << Draws{5} << "";
        QTest::newRow("william quiet at 8") << TOpponentLevel::william << Draws{8} << "";
        QTest::newRow("quiet 0") << TOpponentLevel::averell << Draws{0} << "";
        QTest::newRow("quiet 34") << TOpponentLevel::averell << Draws{34} << "";
        QTest::newRow("talk file missing") << TOpponentLevel::jack << Draws{18} << "";
    }
    void chatterRemark()
    {
        QFETCH(TOpponentLevel, level);
        QFETCH(Draws, draws);
        QFETCH(QString, expected);
        ScriptedRandom random(draws);
        // With a path that cannot be opened, no row depends on a file's content, and a draw that
        // turns to the file ends in silence.
        const TalkFile none("/nonexistent/talk.txt");
        QCOMPARE(QString::fromStdString(kodavci::chatterRemark(level, prefixOf(level), random, none)),
                 expected);
        QCOMPARE(random.reseeds(), 1);
        // Every row has to use up its whole script, so a branch that skipped a draw would be
        // noticed even if the text were right.
        QCOMPARE(random.remaining(), std::size_t(0));
    }

    // 13 draws of 35 give averell a remark, 6 the others, with a talk file.
    void chatterChances()
    {
        QTemporaryDir dir;
        const TalkFile talk(writeTalk(dir, header() + "a remark from the file\n"));
        for (TOpponentLevel level : allLevels) {
            int said = 0, saidWithoutFile = 0;
            // Running through each possible first draw gives exact counts instead of a statistical
            // estimate. Only that first draw is scripted, so branches that need a second one go on
            // past the end of the script.
            for (int a = 0; a < 35; ++a) {
                ScriptedRandom random({a});
                const std::string r = kodavci::chatterRemark(level, prefixOf(level), random, talk);
                said += !r.empty();
                // The first call has used up its draw, so the second one needs a fresh script with
                // the same number to be comparable.
                ScriptedRandom again({a});
                saidWithoutFile += !kodavci::chatterRemark(level, prefixOf(level), again,
                                                          TalkFile("/nonexistent/talk.txt")).empty();
                // Joe must not ask himself about lunch or calm himself down, and below, Averell
                // must not tell himself to stop the noise. Those lines are addressed to them by
                // others.
                if (level == TOpponentLevel::joe) {
                    QVERIFY(r.find("lunch") == std::string::npos);
                    QVERIFY(r.find("Calm down Joe.") == std::string::npos);
                }
                if (level == TOpponentLevel::averell)
                    QVERIFY(r.find("Stop the noise Averell!") == std::string::npos);
            }
            QCOMPARE(said, level == TOpponentLevel::averell ? 13 : 6);
            // Four of the 35 draws lead to the talk file. Without it they fall silent, which takes
            // Averell from 13 to 9 and the others from 6 to 2.
            QCOMPARE(saidWithoutFile, said - 4);
        }
    }

    void talkFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Draws>("draws");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("drawsLeft");
        // When there is nothing to choose from, no draw may be taken, so the script keeps its one
        // number. The same holds for all rows that find no line.
        QTest::newRow("empty") << QByteArray() << Draws{0} << false << QByteArray() << 1;
        QTest::newRow("header only") << header() << Draws{0} << false << QByteArray() << 1;
        QTest::newRow("six lines: the sixth") << header() + "sixth" << Draws{0} << true << QByteArray("sixth") << 0;
        // The draw counts from 0 at the first line after the header: 0 is "a", 2 is "c".
        QTest::newRow("draw picks after the header") << header() + "a\nb\nc\n" << Draws{2} << true << QByteArray("c") << 0;
        QTest::newRow("blank lines after the header do not count")
            << header() + "\nfirst\n\n  \n\t\nsecond\n" << Draws{1} << true << QByteArray("second") << 0;
        // the header is five lines as they stand; n leaves its blank ones out
        QTest::newRow("a blank header line is a header line")
            << QByteArray("h1\n\nh3\nh4\nh5\nfirst\nsecond\nthird\n") << Draws{0} << true
            << QByteArray("first") << 0;
        // Worked out: eight lines, two of them blank, leave six, and six minus the five of the
        // header gives n = 1. Only "first" can be drawn. With one blank header line, n would be 7
        // - 5 = 2.
        QTest::newRow("two blank header lines: one choice left")
            << QByteArray("h1\n  \nh3\n\r\nh5\nfirst\nsecond\nthird\n") << Draws{0} << true
            << QByteArray("first") << 0;
        QTest::newRow("blank header lines and blank remarks")
            << QByteArray("h1\n\nh3\nh4\nh5\n\nfirst\n\nsecond\nthird\n") << Draws{1} << true
            << QByteArray("second") << 0;
        // Three lines with text minus five is below one, so nothing is picked although three
        // remarks follow the header.
        QTest::newRow("a blank header leaves n short") << QByteArray("\n\n\n\n\nfirst\nsecond\nthird\n")
                                                       << Draws{0} << false << QByteArray() << 1;
        QTest::newRow("blank lines only after the header") << header() + "\n \r\n\n" << Draws{0} << false << QByteArray() << 1;
        QTest::newRow("windows line breaks") << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\nsix\r\nseven\r\n") << Draws{1}
                                             << true << QByteArray("seven") << 0;
        // The literal is split because a hex escape takes in all hex digits that follow: without
        // the gap, the "e" of "ey" would become part of \xfe.
        QTest::newRow("8-bit bytes are kept") << header() + "G\xfc" "zel \xfe" "ey\n" << Draws{0} << true
                                               << QByteArray("G\xfc" "zel \xfe" "ey") << 0;
        // The length is given because the constructor would otherwise stop at the NUL. The eight
        // bytes are "bin", the NUL, "ary" and the line break.
        QTest::newRow("NUL: not text") << header() + QByteArray("bin\0ary\n", 8) << Draws{0} << false << QByteArray() << 1;
    }
    void talkFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(Draws, draws);
        QFETCH(bool, found);
        // The line is compared as raw bytes. A QString would have to decode them first, and the
        // 8-bit rows are not valid UTF-8.
        QFETCH(QByteArray, line);
        QFETCH(int, drawsLeft);
        QTemporaryDir dir;
        const TalkFile talk(writeTalk(dir, content));
        ScriptedRandom random(draws);
        const auto picked = talk.pickLine(random);
        QCOMPARE(picked.has_value(), found);
        if (picked)
            QCOMPARE(QByteArray::fromStdString(*picked), line);
        QCOMPARE(int(random.remaining()), drawsLeft);
    }

    void talkFileThatIsNoFile()
    {
        // All three attempts share this one script, so the single number left at the end shows
        // that none of them drew.
        ScriptedRandom random({0});
        QVERIFY(!TalkFile("/nonexistent/talk.txt").pickLine(random));
        QTemporaryDir dir;
        // A folder takes the place of the file: the path exists, but there is no text to read from
        // it.
        QVERIFY(QDir(dir.path()).mkdir("talk.txt"));
        QVERIFY(!TalkFile(dir.filePath("talk.txt").toStdString()).pickLine(random));
        // This device never ends, so reading it to the end would hang the test. Its bytes are all
        // NUL, which does not count as text either.
        QVERIFY(!TalkFile("/dev/zero").pickLine(random));
        QCOMPARE(random.remaining(), std::size_t(1));
    }

    void talkFileInTheWorkingFolderByDefault()
    {
        QTemporaryDir dir;
        writeTalk(dir, header() + "from the working folder\n");
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // No draws are scripted because the file offers a single remark, so there is only one line
        // that can come back.
        ScriptedRandom random;
        const auto picked = TalkFile().pickLine(random);
        // The working folder belongs to the whole process. It is set back before the checks
        // because a failing QVERIFY returns at once and would leave later tests in a temporary
        // folder that is about to be deleted.
        QDir::setCurrent(old);
        QVERIFY(picked);
        QCOMPARE(*picked, std::string("from the working folder"));
    }

    void talkRemarkIsCutTo60()
    {
        QTemporaryDir dir;
        const QByteArray seventy(70, 'x');
        const TalkFile talk(writeTalk(dir, header() + seventy + "\n"));
        // 17 sends the chatter to the talk file, and 0 picks its first remark.
        ScriptedRandom random({17, 0});
        const std::string r = kodavci::chatterRemark(TOpponentLevel::william, "William: ", random, talk);
        QCOMPARE(r.size(), std::size_t(60));
        // The limit covers the prefix as well: "William: " takes 9 characters, so 51 of the 70
        // remain.
        QCOMPARE(r, "William: " + std::string(51, 'x'));
        ScriptedRandom shortDraw({20, 0});
        // This overwrites the talk file used above, which works because the first TalkFile is not
        // read again.
        const TalkFile shortLine(writeTalk(dir, header() + "short one\n"));
        QCOMPARE(kodavci::chatterRemark(TOpponentLevel::joe, "Joe: ", shortDraw, shortLine),
                 std::string("Joe: short one"));
    }

    void hugeAndBinaryTalkFiles()
    {
        QTemporaryDir dir;
        // one line far longer than what is read: it still counts, and comes back bounded
        QByteArray longLine = header();
        // The extra 1000 bytes put the end of the line beyond the cap, so the reader has to accept
        // a line whose end it never sees.
        longLine += QByteArray(int(TalkFile::kMaxBytes) + 1000, 'y');
        ScriptedRandom random({0});
        auto picked = TalkFile(writeTalk(dir, longLine)).pickLine(random);
        QVERIFY(picked);
        QCOMPARE(picked->size(), TalkFile::kMaxLineBytes);

        // garbage without NUL bytes and without line breaks after the header
        QByteArray garbage = header();
        // Adding 1 after the remainder keeps each byte between 1 and 255, so no NUL can turn the
        // file away. The largest product, 99999 * 7919 = 791892081, still fits in an int.
        for (int i = 0; i < 100000; ++i)
            garbage += char(1 + (i * 7919) % 255);
        ScriptedRandom again({3});
        picked = TalkFile(writeTalk(dir, garbage)).pickLine(again);
        // Either outcome is accepted here. What counts is that arbitrary bytes neither crash the
        // reader nor give a line above the limit.
        QVERIFY(!picked || picked->size() <= TalkFile::kMaxLineBytes);

        // many lines beyond the cap: only those within it are counted
        QByteArray many = header();
        while (many.size() < int(TalkFile::kMaxBytes) + 200000)
            many += "line of a big file\n";
        // The number lies far above the count of lines that fit under the cap, and it must still
        // end in a valid pick.
        ScriptedRandom last({1 << 30});
        picked = TalkFile(writeTalk(dir, many)).pickLine(last);
        QVERIFY(picked);
    }

    void computerWonRemark_data()
    {
        QTest::addColumn<TOpponentLevel>("level");
        QTest::addColumn<int>("tally1");
        QTest::addColumn<int>("tally2");
        QTest::addColumn<int>("guesses");
        QTest::addColumn<Draws>("draws");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("drawsLeft");
        // The lead is tally2 - tally1. As soon as it is positive one draw is taken, even when the
        // lead is too small for a taunt, as with 0-1 here. At 2-1 or 3-3 none is taken.
        QTest::newRow("averell") << TOpponentLevel::averell << 0 << 1 << 7 << Draws{0} << "Avarel: Huh? What happened here?" << 0;
        QTest::newRow("william") << TOpponentLevel::william << 2 << 1 << 7 << Draws{1} << "William: Life is beautiful." << 1;
        QTest::newRow("jack") << TOpponentLevel::jack << 3 << 3 << 9 << Draws{} << "Jack: It was fun." << 0;
        QTest::newRow("joe draws a line") << TOpponentLevel::joe << 1 << 1 << 6 << Draws{8} << "Joe: Keh keh keh." << 0;
        // Entry 12 repeats the text of entry 0, so this draw shows the weight at work. The line
        // has no speaker, and no prefix is added to it.
        QTest::newRow("joe's weight") << TOpponentLevel::joe << 1 << 1 << 6 << Draws{12} << "Yes. Dont worry. Try Again." << 0;
        QTest::newRow("lead of 3: no taunt") << TOpponentLevel::jack << 0 << 3 << 9 << Draws{1} << "Jack: It was fun." << 0;
        // The taunt needs both a lead of at least 4 and the right draw: 5 - 1 = 4 with a draw of 1
        // speaks, while a draw of 2 keeps the level's line. Leads of 9 and 16 have harsher texts.
        QTest::newRow("lead of 4") << TOpponentLevel::jack << 1 << 5 << 9 << Draws{1} << "Jack: Hehe... 1-5" << 0;
        QTest::newRow("lead of 4, draw misses") << TOpponentLevel::jack << 1 << 5 << 9 << Draws{2} << "Jack: It was fun." << 0;
        QTest::newRow("0-9") << TOpponentLevel::william << 0 << 9 << 9 << Draws{1} << "William: 0-9 Why dont you do some training? ,)" << 0;
        QTest::newRow("0-16") << TOpponentLevel::william << 0 << 16 << 9 << Draws{1} << "William: No need to comment :) 0-16" << 0;
        QTest::newRow("joe taunts with his prefix") << TOpponentLevel::joe << 2 << 7 << 5 << Draws{3, 1} << "Joe: Hehe... 2-7" << 0;
        QTest::newRow("turn 1") << TOpponentLevel::averell << 0 << 1 << 1 << Draws{0} << "Avarel: Yeeaaaaaaaaaahoooooooooooooooooooo! :)" << 0;
        QTest::newRow("turn 2") << TOpponentLevel::jack << 0 << 1 << 2 << Draws{0, 1} << "Jack: I am the lightning!! :)" << 0;
        // Shows the full order for Joe: 0 picks his line, 1 grants the taunt for the lead of 20,
        // and 4 picks the remark for a win in three guesses, which replaces both.
        QTest::newRow("turn 3 after a taunt") << TOpponentLevel::joe << 0 << 20 << 3 << Draws{0, 1, 4} << "Joe: Was I faster than Luke?" << 0;
        QTest::newRow("turn 4") << TOpponentLevel::william << 0 << 1 << 4 << Draws{0, 6} << "William: I am Joe, the Flashman. Pleased to meet you." << 0;
        QTest::newRow("turn 4, first line") << TOpponentLevel::joe << 1 << 1 << 4 << Draws{0, 0} << "Joe: Four. Something about this number is enchanting me." << 0;
        QTest::newRow("turn 5 keeps the taunt") << TOpponentLevel::jack << 0 << 10 << 5 << Draws{1} << "Jack: 0-10 Why dont you do some training? ,)" << 0;
    }
    void computerWonRemark()
    {
        QFETCH(TOpponentLevel, level);
        QFETCH(int, tally1);
        QFETCH(int, tally2);
        QFETCH(int, guesses);
        QFETCH(Draws, draws);
        QFETCH(QString, expected);
        QFETCH(int, drawsLeft);
        ScriptedRandom random(draws);
        QCOMPARE(QString::fromStdString(kodavci::computerWonRemark(
                     level, prefixOf(level), std::uint8_t(tally1), std::uint8_t(tally2),
                     std::uint8_t(guesses), random)),
                 expected);
        QCOMPARE(int(random.remaining()), drawsLeft);
        // Joe is the one level that reseeds, once per call, whether or not a later remark replaces
        // his line.
        QCOMPARE(random.reseeds(), level == TOpponentLevel::joe ? 1 : 0);
    }

    void computerLostRemark_data()
    {
        QTest::addColumn<TOpponentLevel>("level");
        QTest::addColumn<int>("tally1");
        QTest::addColumn<int>("tally2");
        QTest::addColumn<Draws>("draws");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("drawsLeft");
        // The expected "Averell: " differs from the prefix passed in, so this line brings its own
        // speaker. The taunt at 9-0 below does use the prefix. An even score takes no draw.
        QTest::newRow("averell") << TOpponentLevel::averell << 0 << 0 << Draws{1} << "Averell: Huh? What happened here?" << 1;
        QTest::newRow("william") << TOpponentLevel::william << 0 << 0 << Draws{} << "William: You are good.. why dont you play against Jack?" << 0;
        QTest::newRow("jack") << TOpponentLevel::jack << 1 << 0 << Draws{1} << "Jack: You are good.. why dont you play against Joe?" << 0;
        QTest::newRow("joe") << TOpponentLevel::joe << 0 << 0 << Draws{0} << "Joe: One more?" << 0;
        QTest::newRow("joe, last line") << TOpponentLevel::joe << 0 << 0 << Draws{18} << QString(joeLossLines[18]) << 0;
        // Here the lead is tally1 - tally2, the other way round from a win: 6 - 2 = 4. A draw of 1
        // gives the taunt, and 3 misses it.
        QTest::newRow("lead of 4") << TOpponentLevel::jack << 6 << 2 << Draws{1} << "Jack: 6-2 .. You are wearing me out." << 0;
        QTest::newRow("lead of 4, draw misses") << TOpponentLevel::jack << 6 << 2 << Draws{3} << "Jack: You are good.. why dont you play against Joe?" << 0;
        QTest::newRow("lead of 9") << TOpponentLevel::averell << 9 << 0 << Draws{1}
                                   << "Avarel: 9-0 Yes, computers dont have emotions. But couldnt you a bit slow down?" << 0;
        // Joe's first draw, 5, has already picked a line from joeLossLines when the 1 grants the
        // taunt for 20 - 4 = 16 and replaces it.
        QTest::newRow("lead of 16") << TOpponentLevel::joe << 20 << 4 << Draws{5, 1} << "Joe: 20-4 .. Please reset scores, I cant stand it anymore..." << 0;
        QTest::newRow("behind: no draw") << TOpponentLevel::william << 1 << 5 << Draws{1} << "William: You are good.. why dont you play against Jack?" << 1;
    }
    void computerLostRemark()
    {
        QFETCH(TOpponentLevel, level);
        QFETCH(int, tally1);
        QFETCH(int, tally2);
        QFETCH(Draws, draws);
        QFETCH(QString, expected);
        QFETCH(int, drawsLeft);
        ScriptedRandom random(draws);
        QCOMPARE(QString::fromStdString(kodavci::computerLostRemark(
                     level, prefixOf(level), std::uint8_t(tally1), std::uint8_t(tally2), random)),
                 expected);
        QCOMPARE(int(random.remaining()), drawsLeft);
        QCOMPARE(random.reseeds(), level == TOpponentLevel::joe ? 1 : 0);
    }

    void ownGuessRemark_data()
    {
        QTest::addColumn<int>("plus");
        QTest::addColumn<int>("minus");
        QTest::addColumn<Draws>("draws");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("drawsLeft");
        QTest::newRow("3 plus, 0") << 3 << 0 << Draws{0} << "Joe: Hehe. I am very close." << 0;
        QTest::newRow("3 plus, 1") << 3 << 0 << Draws{1} << "Joe: It is probably your last chance, cowboy." << 0;
        QTest::newRow("3 plus, 2") << 3 << 0 << Draws{2} << "Joe: Do your last pray." << 0;
        // 1 + 3 = 4 gives the line for all digits without a draw. The next row says the same but
        // uses one, because 3 plus draws its own line first and the sum then replaces it.
        QTest::newRow("all digits") << 1 << 3 << Draws{0} << "Joe: Hehe. I found out all digits in your code." << 1;
        QTest::newRow("3 plus 1 minus") << 3 << 1 << Draws{0} << "Joe: Hehe. I found out all digits in your code." << 0;
        QTest::newRow("zero") << 0 << 0 << Draws{} << "Joe: Hehe. Zero. I am lucky today." << 0;
        QTest::newRow("nothing") << 1 << 1 << Draws{0} << "" << 1;
    }
    void ownGuessRemark()
    {
        QFETCH(int, plus);
        QFETCH(int, minus);
        QFETCH(Draws, draws);
        QFETCH(QString, expected);
        QFETCH(int, drawsLeft);
        ScriptedRandom random(draws);
        QCOMPARE(QString::fromStdString(kodavci::ownGuessRemark("Joe: ", plus, minus, random)), expected);
        QCOMPARE(int(random.remaining()), drawsLeft);
    }
};

// This main creates no application object, so neither the tests nor the code they call may rely on
// one. The moc output is included after it because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_APPLESS_MAIN(TestOpponentRemarks)
#include "tst_opponent_remarks.moc"
