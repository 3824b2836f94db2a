// The match review: remaining sets, the best-guess search and its order, the
// verdicts, and the answers of hand-scored matches, each against a plain reference.
#include "core/code.h"
#include "core/match_review.h"

#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

using namespace kodavci;

namespace {

using Board = std::vector<TReviewEntry>;

// "1234 0 1, 5678 1 1": a guess with its plus and minus, line by line.
Board board(const QString &text)
{
    // Empty text gives an empty board. A line without exactly three fields aborts the whole run,
    // since it is a mistake in the table and not a result. The scores aren't checked for range, so
    // rows can hold impossible answers such as 3 2.
    Board out;
    for (const QString &line : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() != 3)
            qFatal("bad board line");
        out.push_back({codeFromText(f[0].toStdString()),
                       TScore{std::uint8_t(f[1].toInt()), std::uint8_t(f[2].toInt())}});
    }
    return out;
}

std::vector<TCode> codes(const QString &text)
{
    std::vector<TCode> out;
    for (const QString &c : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.push_back(codeFromText(c.toStdString()));
    return out;
}

QString text(const TCode &c) { return QString::fromStdString(codeToText(c)); }

// An empty list gives an empty string, which is how the tables write "no conflict".
QString text(const std::vector<int> &numbers)
{
    QStringList parts;
    for (int n : numbers)
        parts << QString::number(n);
    return parts.join(QLatin1Char(' '));
}

// Names let the tables hold plain text and make a failed comparison readable. A value outside the
// enumeration gives an empty string, which matches no row.
QString verdictName(TGuessVerdict v)
{
    switch (v) {
    case TGuessVerdict::best: return QStringLiteral("best");
    case TGuessVerdict::good: return QStringLiteral("good");
    case TGuessVerdict::weak: return QStringLiteral("weak");
    case TGuessVerdict::wasted: return QStringLiteral("wasted");
    case TGuessVerdict::unrated: return QStringLiteral("unrated");
    }
    return {};
}

// Deliberately plain: nested loops over the digits, a score by the position of
// each digit in the secret, parts counted by plus and minus, every guess tried.
namespace reference {

// The first digit varies slowest, so the codes come out in ascending order. Later checks compare
// whole vectors and depend on this order, not just on the same members.
std::vector<TCode> admissible()
{
    std::vector<TCode> out;
    for (int a = 1; a <= 9; ++a)
        for (int b = 0; b <= 9; ++b)
            for (int c = 0; c <= 9; ++c)
                for (int d = 0; d <= 9; ++d)
                    if (a != b && a != c && a != d && b != c && b != d && c != d)
                        out.push_back(TCode{{std::uint8_t(a), std::uint8_t(b), std::uint8_t(c),
                                             std::uint8_t(d)}});
    return out;
}

// Built on first use and kept for the whole run, so callers may hold references into it.
const std::vector<TCode> &all()
{
    static const std::vector<TCode> codes = admissible();
    return codes;
}

// A secret of four different digits as the place (1..4) of each digit, 0 when absent.
struct Placed {
    // Indexed by digit: 5081 sets place[5] = 1, place[0] = 2, place[8] = 3 and place[1] = 4.
    // Counting places from 1 leaves 0 free to mean absent.
    int place[10] = {};
};

// Needs four different digits; a repeated one would overwrite its earlier place.
Placed placed(const TCode &secret)
{
    Placed p;
    for (int i = 0; i < 4; ++i)
        p.place[secret.d[i]] = i + 1;
    return p;
}

// Each guess digit is looked up by itself, so the guess may repeat digits or lead with 0. For 1058
// against 5081, the 0 is in place and 1, 5 and 8 are elsewhere: 1 3.
TScore score(const TCode &guess, const Placed &secret)
{
    TScore s;
    for (int i = 0; i < 4; ++i) {
        const int p = secret.place[guess.d[i]];
        if (p == i + 1)
            ++s.plus;
        else if (p != 0)
            ++s.minus;
    }
    return s;
}

// Demands the exact score, so an impossible answer such as 3 1 is met by no code and empties the
// set.
bool fits(const TCode &secret, const TReviewEntry &entry)
{
    return score(entry.guess, placed(secret)) == entry.score;
}

// Uses only the first guesses lines of the board: 0 gives every admissible code, and the count
// must not exceed the board's length. The result keeps the ascending order of all().
std::vector<TCode> remaining(const Board &b, int guesses)
{
    std::vector<TCode> out;
    for (const TCode &c : all()) {
        bool ok = true;
        for (int k = 0; k < guesses && ok; ++k)
            ok = fits(c, b[std::size_t(k)]);
        if (ok)
            out.push_back(c);
    }
    return out;
}

// How a guess divides the possible codes by their answers: the largest part, and the sum of the
// squared part sizes. That sum divided by the number of codes is the average number left after the
// answer, so for one set comparing squares compares averages without fractions.
struct Split {
    int worst = 0;
    int squares = 0;
};

Split split(const TCode &guess, const std::vector<Placed> &possible)
{
    // Plus and minus each run from 0 to 4. Cells no code reaches stay 0 and change neither result.
    // Guess 1234 on the set 1234, 5678 fills two cells with one code each: worst 1, squares 2.
    int parts[5][5] = {};
    for (const Placed &c : possible) {
        const TScore s = score(guess, c);
        ++parts[s.plus][s.minus];
    }
    Split out;
    for (const auto &row : parts)
        for (int size : row) {
            out.worst = std::max(out.worst, size);
            out.squares += size * size;
        }
    return out;
}

// The place tables are made once for the set, so that trying thousands of guesses on it doesn't
// rebuild them each time.
std::vector<Placed> placed(const std::vector<TCode> &codes)
{
    std::vector<Placed> out;
    for (const TCode &c : codes)
        out.push_back(placed(c));
    return out;
}

Split split(const TCode &guess, const std::vector<TCode> &possible)
{
    return split(guess, placed(possible));
}

struct Best {
    TCode code;
    Split split;
    bool possible = false;
};

bool contains(const std::vector<TCode> &set, const TCode &c)
{
    return std::find(set.begin(), set.end(), c) != set.end();
}

// Tries every admissible guess, including those already ruled out, since such a guess can split
// the set better. The work is 4536 scorings for each possible code. Guesses with a leading 0 are
// not candidates.
Best best(const std::vector<TCode> &possible)
{
    const std::vector<Placed> secrets = placed(possible);
    // One flag for each four-digit value, so membership costs one lookup per guess instead of a
    // walk through the set.
    std::vector<bool> member(10000, false);
    for (const TCode &c : possible)
        member[std::size_t(codeValue(c))] = true;
    Best b;
    bool first = true;
    for (const TCode &g : all()) {
        const Split s = split(g, secrets);
        const bool p = member[std::size_t(codeValue(g))];
        // The smallest tuple wins, compared from left to right: worst case, squares, possible
        // before impossible, then the lower code. The flag is negated because false sorts before
        // true.
        const auto key = std::make_tuple(s.worst, s.squares, !p, codeValue(g));
        const auto bestKey = std::make_tuple(b.split.worst, b.split.squares, !b.possible,
                                             codeValue(b.code));
        // Without first, the zeros of the untouched b would beat every real guess and nothing
        // would be stored.
        if (first || key < bestKey) {
            b = {g, s, p};
            first = false;
        }
    }
    return b;
}

// The first full position is the costliest to search; every board starts there.
const Best &bestOfAll()
{
    // About 20.6 million scorings, done once and shared by all the tests that start from the full
    // set.
    static const Best b = best(all());
    return b;
}

// Subsets by size, each size in ascending order; the first one no code fits.
std::vector<int> conflict(const Board &answers)
{
    const int m = int(answers.size());
    std::vector<int> chosen;
    // Extends chosen by left more numbers, each at least from. On success it returns at once and
    // leaves the numbers in chosen; on failure each is taken off again, so the next try starts
    // from the same state. A std::function is used because the lambda calls itself.
    std::function<bool(int, int)> pick = [&](int from, int left) {
        if (left == 0) {
            // No admissible code meets all the chosen answers. The numbers count from 1, hence the
            // i - 1.
            return std::none_of(all().begin(), all().end(), [&](const TCode &c) {
                return std::all_of(chosen.begin(), chosen.end(),
                                   [&](int i) { return fits(c, answers[std::size_t(i - 1)]); });
            });
        }
        for (int i = from; i <= m; ++i) {
            chosen.push_back(i);
            if (pick(i + 1, left - 1))
                return true;
            chosen.pop_back();
        }
        return false;
    };
    // Small sizes first, so the first hit is a smallest set, and among equals the one with the
    // lowest numbers. An empty board skips the loop and has no conflict.
    for (int size = 1; size <= m; ++size)
        if (pick(1, size))
            return chosen;
    return {};
}

} // namespace reference

// Puts all four values in one string, so a failure shows both results in full and not just the
// first field that differs.
QString describe(const TCode &best, int worst, int squares, bool possible)
{
    return QStringLiteral("best %1 worst %2 squares %3%4")
        .arg(text(best))
        .arg(worst)
        .arg(squares)
        .arg(possible ? QStringLiteral(" possible") : QString());
}

} // namespace

class TestMatchReview : public QObject {
    Q_OBJECT

private slots:
    void rowsAgainstReference_data()
    {
        QTest::addColumn<QString>("moves");
        // Complete play to 4 0: after the last row only the hidden code remains.
        QTest::newRow("hidden 5081, right answers")
            << "1234 0 1, 5678 1 1, 9012 0 2, 5102 1 2, 5081 4 0";
        QTest::newRow("hidden 7295, a slow human")
            << "1234 1 0, 5678 0 2, 9012 0 2, 1357 0 2, 2468 0 1, 7019 1 1, 3495 2 0, 7265 3 0";
        QTest::newRow("0 0 rules out four digits, then a guess that tells nothing")
            << "1234 0 0, 4321 0 0, 5678 1 2, 9056 0 3";
        QTest::newRow("a guess with a leading 0") << "0123 1 1, 4567 0 2, 1045 2 0";
        // 0 is as absent as 1, 2 and 3, but only those three can stand in for each other.
        QTest::newRow("hidden 9584, no 0, 1, 2 or 3") << "1230 0 0, 4567 1 1, 8945 0 4";
        QTest::newRow("the computer at its weakest, guessing ruled-out codes")
            << "9861 1 1, 9352 0 1, 2150 0 3, 9873 0 1, 3120 0 2, 4612 0 1, 4536 0 1, 7032 1 0";
        // 1243 has the digits of 1234, which answer 1 ruled out, so 1 0 can't be right. The set
        // empties at row 3 and row 4 has to be unrated.
        QTest::newRow("answers that contradict at guess 3") << "1234 0 0, 5678 1 1, 1243 1 0, 9056 0 1";
        // The set is empty from the first answer on, so the first row alone is rated.
        QTest::newRow("an answer no code gets") << "1234 3 1, 5678 0 0";
    }
    void rowsAgainstReference()
    {
        QFETCH(QString, moves);
        const Board b = board(moves);
        const TBoardReview review = reviewBoard(b);
        QCOMPARE(review.rows.size(), b.size());
        int firstContradiction = 0;
        for (std::size_t k = 0; k < b.size(); ++k) {
            const TReviewRow &row = review.rows[k];
            // Both sets are worked out from the whole board each time, not carried from row to
            // row, so an error in the reviewed rows can't leak into the reference.
            const std::vector<TCode> before = reference::remaining(b, int(k));
            const std::vector<TCode> after = reference::remaining(b, int(k) + 1);
            QCOMPARE(row.number, int(k) + 1);
            QCOMPARE(row.remainingBefore, int(before.size()));
            QCOMPARE(row.remainingAfter, int(after.size()));
            QVERIFY(row.remaining == after);
            QVERIFY(remainingCodes(b, int(k) + 1) == after);
            // True for one row at most: once the set is empty, before is empty in all later rows.
            if (after.empty() && !before.empty())
                firstContradiction = row.number;
            // With nothing possible there is no best guess to compare, and the average below would
            // divide by 0. The untouched zero is checked instead.
            if (before.empty()) {
                QCOMPARE(row.verdict, TGuessVerdict::unrated);
                QCOMPARE(row.best.partition.worstCase, 0);
                continue;
            }
            // The first row faces the full set, so it can take the stored result and skip the
            // costliest search.
            const reference::Best expected = k == 0 ? reference::bestOfAll() : reference::best(before);
            QCOMPARE(describe(row.best.code, row.best.partition.worstCase,
                              row.best.partition.sumOfSquares, row.best.possible),
                     describe(expected.code, expected.split.worst, expected.split.squares,
                              expected.possible));
            const reference::Split played = reference::split(b[k].guess, before);
            QCOMPARE(row.played.worstCase, played.worst);
            QCOMPARE(row.played.sumOfSquares, played.squares);
            // QCOMPARE allows a tiny relative difference between doubles, so the two divisions
            // needn't agree to the last bit.
            QCOMPARE(row.played.expected, double(played.squares) / double(before.size()));
            QCOMPARE(row.playedWasPossible, reference::contains(before, b[k].guess));
        }
        QCOMPARE(review.firstContradiction, firstContradiction);
    }

    // Sets that no real board leaves: no digits to swap, so every guess is tried.
    void bestGuessOnUnevenSets_data()
    {
        // Both numbers apply to a code's position in the ascending list, not to its value. The
        // rows give sets of 123, 413, 4 and 1 codes.
        QTest::addColumn<int>("modulus");
        QTest::addColumn<int>("rest");
        QTest::newRow("every 37th code") << 37 << 5;
        QTest::newRow("every 11th code") << 11 << 3;
        QTest::newRow("every 1500th code") << 1500 << 7;
        QTest::newRow("a single code") << 4536 << 4000;
    }
    void bestGuessOnUnevenSets()
    {
        QFETCH(int, modulus);
        QFETCH(int, rest);
        std::vector<TCode> set;
        for (std::size_t k = 0; k < reference::all().size(); ++k)
            if (int(k) % modulus == rest)
                set.push_back(reference::all()[k]);
        const TBestGuess got = bestGuess(set);
        const reference::Best expected = reference::best(set);
        QCOMPARE(describe(got.code, got.partition.worstCase, got.partition.sumOfSquares, got.possible),
                 describe(expected.code, expected.split.worst, expected.split.squares, expected.possible));
    }

    void firstGuess()
    {
        const std::vector<TCode> &every = admissibleCodes();
        // Same codes in the same order: the vectors are compared element by element.
        QVERIFY(every == reference::all());
        QCOMPARE(int(every.size()), 9 * 9 * 8 * 7);

        const TBestGuess got = bestGuess(every);
        const reference::Best &expected = reference::bestOfAll();
        QCOMPARE(text(got.code), text(expected.code));
        QCOMPARE(got.partition.worstCase, expected.split.worst);
        QCOMPARE(got.partition.sumOfSquares, expected.split.squares);
        // The squares of 1234's fourteen parts add up to 3763180, so about 829.6 codes are left on
        // average.
        QCOMPARE(got.partition.expected, double(expected.split.squares) / 4536.0);
        QVERIFY(got.possible);

        // By counting: against 1234, "0 1" takes one of its digits away from its own place
        // with three of 0, 5..9 around it, and "0 0" takes four of 0, 5..9; no leading 0.
        // Three digits can lead (2, 3, 4) with 6*5*4 behind; otherwise nine (digit, place)
        // pairs leave the lead to 5..9 and 5*4 for the rest.
        QCOMPARE(text(got.code), QStringLiteral("1234"));
        QCOMPARE(got.partition.worstCase, 3 * 6 * 5 * 4 + 9 * 5 * 5 * 4);
        std::map<std::pair<int, int>, int> parts;
        for (const TCode &c : every) {
            const TScore s = scoreGuess(codeFromText("1234"), c);
            ++parts[{s.plus, s.minus}];
        }
        // Must stay ahead of the lookups below: asking parts for 3 1 adds that key with a count of
        // 0, and the size would become 15.
        QCOMPARE(int(parts.size()), 14);
        QCOMPARE(got.partition.parts, 14);
        QCOMPARE(parts[std::make_pair(0, 1)], 1260);
        QCOMPARE(parts[std::make_pair(0, 0)], 6 * 5 * 4 * 3 - 5 * 4 * 3);
        QCOMPARE(parts[std::make_pair(4, 0)], 1);
        // Three digits in place leave the fourth only its own place, so it can't be a minus.
        QCOMPARE(parts[std::make_pair(3, 1)], 0);
    }

    // Each row names the expected best, a rival it has to beat, and the one rule that separates
    // them. An empty set stands for all codes.
    void tieBreak_data()
    {
        QTest::addColumn<QString>("possible");
        QTest::addColumn<QString>("best");
        QTest::addColumn<QString>("rival");
        QTest::addColumn<QString>("rule");
        QTest::newRow("first guess: a smaller worst case beats a smaller expected part")
            << QString() << "1234" << "1023" << "worst";
        QTest::newRow("nine codes: a smaller worst case beats a smaller expected part")
            << "3169 3619 3961 6139 6913 6931 9163 9613 9631" << "1639" << "2169" << "worst";
        // 3124 puts two codes under 2 1 and the other six apart: worst 2, squares 10. 3154 makes
        // three pairs and two singles: worst 2, squares 14. So 3124 wins, though it isn't one of
        // the eight.
        QTest::newRow("a smaller expected part beats a possible code")
            << "1024 3014 3154 3412 3421 4156 4631 6132" << "3124" << "3154" << "expected";
        // Both guesses separate the two codes, for worst 1 and squares 2. Only 1234 can also be
        // the answer, and that outweighs 1023 being lower.
        QTest::newRow("a possible code beats a smaller one") << "1234 5678" << "1234" << "1023" << "possible";
        // Both tell all four codes apart and neither is one of them, so nothing but the lower
        // value decides.
        QTest::newRow("the smallest of equal guesses") << "1542 2103 3205 4531" << "1023" << "1026" << "smallest";
    }
    void tieBreak()
    {
        QFETCH(QString, possible);
        QFETCH(QString, best);
        QFETCH(QString, rival);
        QFETCH(QString, rule);
        const std::vector<TCode> set = possible.isEmpty() ? reference::all() : codes(possible);
        const reference::Split b = reference::split(codeFromText(best.toStdString()), set);
        const reference::Split r = reference::split(codeFromText(rival.toStdString()), set);
        const bool bPossible = reference::contains(set, codeFromText(best.toStdString()));
        const bool rPossible = reference::contains(set, codeFromText(rival.toStdString()));
        // The row must really turn on its rule.
        if (rule == QLatin1String("worst")) {
            // The two measures point in opposite directions here, so a search that looked at the
            // average first would pick the rival.
            QVERIFY(b.worst < r.worst);
            QVERIFY(b.squares > r.squares);
        } else if (rule == QLatin1String("expected")) {
            QCOMPARE(b.worst, r.worst);
            QVERIFY(b.squares < r.squares);
            QVERIFY(!bPossible && rPossible);
        } else if (rule == QLatin1String("possible")) {
            QCOMPARE(b.worst, r.worst);
            QCOMPARE(b.squares, r.squares);
            QVERIFY(bPossible && !rPossible);
            // Comparing the strings equals comparing the values, since all codes have four digits.
            QVERIFY(rival < best);
        } else {
            // Reached for any other rule name; everything ahead of the code value has to tie.
            QCOMPARE(b.worst, r.worst);
            QCOMPARE(b.squares, r.squares);
            QCOMPARE(bPossible, rPossible);
            QVERIFY(best < rival);
        }
        QCOMPARE(text(bestGuess(set).code), best);
    }

    void verdicts_data()
    {
        QTest::addColumn<QString>("moves");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("the best first guess") << "1234 0 1" << 1 << "best";
        // The verdict goes by the worst case, not by the code: a different guess that does as well
        // as the best is also best.
        QTest::newRow("a first guess that equals it") << "9876 0 1" << 1 << "best";
        // 1320 at worst against 1260, but slightly fewer codes left on average.
        QTest::newRow("a first guess with a 0") << "1023 1 1" << 1 << "good";
        // Codes left on average: 214.86 against the best's 173.15: 1.24 times.
        QTest::newRow("just inside the good ratio") << "1234 0 1, 1243 0 1, 5678 1 1" << 3 << "good";
        // 276.41 against 219.83: 1.26 times.
        QTest::newRow("just outside it") << "1234 0 1, 2345 0 1" << 2 << "weak";
        QTest::newRow("the same digits again, moved") << "1234 0 1, 1243 0 1" << 2 << "weak";
        // The first two answers leave one digit of 6..9, either 8 in third place or 9 in fourth.
        // 7689 has both digits in those same places, so every code left answers 1 0 and the guess
        // can't narrow the set.
        QTest::newRow("every code answers it alike") << "6789 1 0, 6798 0 1, 7689 1 0" << 3 << "wasted";
        // The code left is 5081, so 7032 can't win and its answer is known beforehand. The next
        // row guesses 5081 itself.
        QTest::newRow("one code left, another guessed")
            << "9861 1 1, 9352 0 1, 2150 0 3, 9873 0 1, 3120 0 2, 4612 0 1, 4536 0 1, 7032 1 0" << 8 << "wasted";
        QTest::newRow("one code left, and guessed")
            << "9861 1 1, 9352 0 1, 2150 0 3, 9873 0 1, 3120 0 2, 4612 0 1, 4536 0 1, 5081 4 0" << 8 << "best";
        QTest::newRow("after a contradiction") << "1234 0 0, 1243 1 0, 5678 0 0" << 3 << "unrated";
    }
    void verdicts()
    {
        QFETCH(QString, moves);
        QFETCH(int, number);
        QFETCH(QString, verdict);
        const TBoardReview review = reviewBoard(board(moves));
        // The number column counts from 1, as the rows of the review do.
        QCOMPARE(verdictName(review.rows[std::size_t(number - 1)].verdict), verdict);
    }

    // Calls the verdict directly with made-up partitions, which puts values exactly on a limit
    // where real boards seldom land.
    void verdictThresholds_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("worst");
        QTest::addColumn<int>("squares");
        QTest::addColumn<int>("parts");
        QTest::addColumn<bool>("possible");
        QTest::addColumn<QString>("verdict");
        // The best guess of these rows: worst case 10, 400 squares, of 60 codes.
        QTest::newRow("the best worst case") << 60 << 10 << 700 << 9 << false << "best";
        // The search never offers a leading 0, but a player may type one, so a played guess can do
        // better than the best one found.
        QTest::newRow("below it (a guess with a leading 0)") << 60 << 9 << 390 << 9 << false << "best";
        // The best leaves 400 / 60 on average and this one 500 / 60. The limit itself still counts
        // as good, and 501 is the first value past it.
        QTest::newRow("expected part exactly 1.25 times") << 60 << 12 << 500 << 8 << false << "good";
        QTest::newRow("one square more") << 60 << 12 << 501 << 8 << false << "weak";
        QTest::newRow("no split") << 60 << 60 << 3600 << 1 << false << "wasted";
        QTest::newRow("the only code, guessed") << 1 << 1 << 1 << 1 << true << "best";
        // Its worst case of 1 equals the best's, so the test for a useless guess has to come
        // before the comparison of worst cases.
        QTest::newRow("the only code, missed") << 1 << 1 << 1 << 1 << false << "wasted";
        QTest::newRow("nothing left") << 0 << 0 << 0 << 0 << false << "unrated";
    }
    void verdictThresholds()
    {
        QFETCH(int, before);
        QFETCH(int, worst);
        QFETCH(int, squares);
        QFETCH(int, parts);
        QFETCH(bool, possible);
        QFETCH(QString, verdict);
        TBestGuess best;
        // The small sets get the partition of a lone code: one part of size 1.
        best.partition = before >= 60 ? TPartition{10, 400, 400.0 / before, 12} : TPartition{1, 1, 1.0, 1};
        // The row with nothing left has 0 codes, and its average must not be divided out.
        const TPartition played{worst, squares, before > 0 ? double(squares) / before : 0.0, parts};
        QCOMPARE(verdictName(verdictOf(played, possible, best, before)), verdict);
    }

    void conflict_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("expected");
        // 2 says none of 1..4, 5 says one of them; every other pair can be right.
        QTest::newRow("answers to guesses 2 and 5 cannot both be right")
            << "7603 0 1, 1234 0 0, 1037 1 1, 7612 0 1, 1432 0 1, 6719 0 1" << "2 5";
        QTest::newRow("an answer no code gets") << "1234 0 1, 5678 3 1, 9012 0 1" << "2";
        QTest::newRow("more plus and minus than digits") << "1234 3 2" << "1";
        // Answer 2 makes the code a reordering of 8329. Answer 1 then needs 9 in second place and
        // answer 3 needs 3 there.
        QTest::newRow("three answers, any two of them could be right")
            << "7945 1 0, 8329 1 3, 4350 1 0" << "1 2 3";
        QTest::newRow("right answers") << "1234 0 1, 5678 1 1" << "";
        QTest::newRow("no answers") << "" << "";
        // Only admissible codes count as possible. Answers 4 and 7 together leave just 0512, and
        // its leading 0 turns a set of right answers into a conflict.
        QTest::newRow("right answers for a code with a leading 0 (0512)")
            << "1234 0 2, 5678 0 1, 9012 2 1, 5120 0 4, 2501 1 3, 1052 1 3, 3510 2 1" << "4 7";
        // Hidden 5081, answers 6 and 10 wrong: the smallest contradiction need not be them.
        QTest::newRow("twelve answers, two of them wrong")
            << "7648 0 1, 4510 0 3, 1367 0 1, 9173 0 1, 8512 0 3, 8769 1 0, "
               "6435 0 1, 2649 0 0, 5460 1 1, 3092 3 0, 3621 1 0, 5713 1 1"
            << "2 10";
        // Answers 1 and 8 let 6078 keep only its 0 and 7. Answer 12 wants one of them in place,
        // but answer 8 bars the 0 from second place and answer 1 the 7 from third.
        QTest::newRow("twelve answers, a smallest set of three")
            << "3678 0 1, 6902 0 1, 7806 0 2, 5908 1 2, 9430 0 1, 9136 0 1, "
               "8653 0 2, 8036 0 1, 9645 0 1, 5172 1 1, 1704 0 2, 6078 1 1"
            << "1 8 12";
    }
    void conflict()
    {
        QFETCH(QString, answers);
        QFETCH(QString, expected);
        const Board b = board(answers);
        // Checks the table itself first, so a wrong expectation shows up apart from a wrong
        // result.
        QCOMPARE(text(reference::conflict(b)), expected);
        QCOMPARE(text(minimalConflict(b)), expected);
    }

    void corrections_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("hidden");
        // Each wrong answer as its guess number and the right score, in board order; empty when
        // all were right.
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<bool>("admissible");
        QTest::newRow("one wrong answer")
            << "7603 0 1, 1234 0 0, 1037 1 1, 7612 0 1, 1432 0 1, 6719 0 1" << "5081" << "2: 0 1" << true;
        // The wrong answers are 6 and 10, while the smallest conflict of the same board is 2 and
        // 10. Finding them takes the hidden code; the conflict alone doesn't name them.
        QTest::newRow("two wrong in twelve")
            << "7648 0 1, 4510 0 3, 1367 0 1, 9173 0 1, 8512 0 3, 8769 1 0, "
               "6435 0 1, 2649 0 0, 5460 1 1, 3092 3 0, 3621 1 0, 5713 1 1"
            << "5081" << "6: 0 1, 10: 1 0" << true;
        QTest::newRow("right answers for a code the computer cannot guess")
            << "1234 0 2, 5678 0 1, 9012 2 1, 5120 0 4, 2501 1 3, 1052 1 3, 3510 2 1" << "0512" << "" << false;
        QTest::newRow("an answer no code gets") << "1234 3 1, 5678 0 0" << "1243" << "1: 2 2" << true;
    }
    void corrections()
    {
        QFETCH(QString, answers);
        QFETCH(QString, hidden);
        QFETCH(QString, wrong);
        QFETCH(bool, admissible);
        const Board b = board(answers);
        const TAnswerCorrection result = correctAnswers(b, codeFromText(hidden.toStdString()));
        QCOMPARE(result.answers.size(), b.size());
        QStringList listed;
        for (const TAnswerCheck &check : result.answers) {
            // The given score is carried through unchanged even when it is wrong or impossible, so
            // it can be shown beside the right one.
            QCOMPARE(check.given, b[std::size_t(check.number - 1)].score);
            if (check.wrong)
                listed << QStringLiteral("%1: %2 %3").arg(check.number).arg(check.correct.plus).arg(check.correct.minus);
            else
                QCOMPARE(check.correct, check.given);
        }
        QCOMPARE(listed.join(QStringLiteral(", ")), wrong);
        QCOMPARE(result.wrongCount, int(listed.size()));
        QCOMPARE(result.hiddenAdmissible, admissible);
    }

    // Both boards side by side, the computer's hand-scored, with pool sizes recorded for
    // its first four guesses only. Its codes run out at guess 3 (answers 1, 2 and 3
    // together), yet the smallest contradiction is a pair further on.
    void matchReview()
    {
        TMatchRecord record;
        record.humanBoard = board("1234 1 0, 5678 0 2, 9012 0 2, 1357 0 2, 2468 0 1, 7019 1 1");
        // Answer 2 rules out 1 and 3, so answer 3 needs both 0 and 7, while answer 1 allows only
        // one digit of 7603. That empties the set at guess 3.
        record.computerBoard = board("7603 0 1, 1234 0 0, 1037 1 1, 7612 0 1, 1432 0 1, 6719 0 1");
        record.computerConsidered = {4536, 4535, 120, 40};
        const TMatchReview review = reviewMatch(record);

        QCOMPARE(review.human.rows.size(), std::size_t(6));
        QCOMPARE(review.human.firstContradiction, 0);
        QVERIFY(review.human.conflict.empty());
        // -1 means no recorded pool size. The human's board never has one, and the computer's has
        // none past the end of the recorded list.
        QVERIFY(std::all_of(review.human.rows.begin(), review.human.rows.end(),
                            [](const TReviewRow &r) { return r.computerConsidered == -1; }));
        QCOMPARE(review.human.rows[5].remainingAfter,
                 int(reference::remaining(record.humanBoard, 6).size()));

        const std::vector<TReviewRow> &rows = review.computer.rows;
        QCOMPARE(rows.size(), std::size_t(6));
        for (std::size_t k = 0; k < rows.size(); ++k) {
            // The recorded sizes are passed on as they are and needn't match the reviewed sets:
            // 120 and 40 here are plain input.
            QCOMPARE(rows[k].computerConsidered, k < 4 ? record.computerConsidered[k] : -1);
            QCOMPARE(rows[k].remainingBefore, int(reference::remaining(record.computerBoard, int(k)).size()));
        }
        QCOMPARE(review.computer.firstContradiction, 3);
        QCOMPARE(text(review.computer.conflict), QStringLiteral("2 5"));
        QCOMPARE(rows[2].remainingAfter, 0);
        // The guess that meets the contradiction was still made with codes left, so it is rated;
        // only the guesses after it are not.
        QVERIFY(rows[2].verdict != TGuessVerdict::unrated);
        for (std::size_t k = 3; k < rows.size(); ++k) {
            QCOMPARE(rows[k].remainingBefore, 0);
            QCOMPARE(verdictName(rows[k].verdict), QStringLiteral("unrated"));
            QCOMPARE(rows[k].best.partition.worstCase, 0);
            QCOMPARE(rows[k].played.parts, 0);
        }
    }
};

// No application object is created, which is enough because nothing here needs an event loop or a
// window.
QTEST_APPLESS_MAIN(TestMatchReview)
#include "tst_match_review.moc"
