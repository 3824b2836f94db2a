#include "core/match_review.h"

#include "core/candidate_pool.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <numeric>
#include <utility>

namespace kodavci {

namespace {

constexpr int kCodeValues = 10000;

// Membership by numeric value: 10000 bits, so a lookup costs one word.
class CodeSet {
public:
    explicit CodeSet(const std::vector<TCode> &codes)
    {
        for (const TCode &c : codes)
            if (hasFourDifferentDigits(c))
                m_bits[std::size_t(codeValue(c)) >> 6] |= std::uint64_t(1) << (codeValue(c) & 63);
    }
    bool contains(int value) const
    {
        return (m_bits[std::size_t(value) >> 6] >> (value & 63)) & 1u;
    }

private:
    std::array<std::uint64_t, (kCodeValues + 63) / 64> m_bits{};
};

TPartition partitionFromCounts(const int *counts, int classes, int n)
{
    TPartition p;
    for (int k = 0; k < classes; ++k) {
        const int c = counts[k];
        if (c == 0)
            continue;
        ++p.parts;
        p.worstCase = std::max(p.worstCase, c);
        p.sumOfSquares += c * c;
    }
    p.expected = n > 0 ? double(p.sumOfSquares) / n : 0.0;
    return p;
}

// The digits 1..9 that the set cannot tell apart: a and b fall in one class when
// swapping them throughout every code maps the set onto itself. Such swaps compose,
// so the classes are closed, and guesses that differ only by them split the set into
// parts of the same sizes. 0 stays out: swapping it could move a 0 to the front.
struct DigitClasses {
    std::array<int, 10> classOf{};  // -1: a digit on its own
    std::array<int, 10> rank{};     // place of the digit in its class, ascending
    bool any = false;
};

DigitClasses digitClasses(const std::vector<TCode> &possible, const CodeSet &set)
{
    std::array<int, 10> root{};
    std::iota(root.begin(), root.end(), 0);
    auto find = [&root](int x) {
        while (root[std::size_t(x)] != x)
            x = root[std::size_t(x)];
        return x;
    };
    auto swapMapsSetOntoItself = [&](int a, int b) {
        for (const TCode &c : possible) {
            bool touched = false;
            int value = 0;
            for (int i = 0; i < 4; ++i) {
                int d = c.d[i];
                if (d == a || d == b) {
                    d = a + b - d;
                    touched = true;
                }
                value = value * 10 + d;
            }
            if (touched && !set.contains(value))
                return false;
        }
        return true;
    };
    for (int a = 1; a <= 9; ++a)
        for (int b = a + 1; b <= 9; ++b)
            if (find(a) != find(b) && swapMapsSetOntoItself(a, b))
                root[std::size_t(find(b))] = find(a);

    DigitClasses dc;
    dc.classOf.fill(-1);
    std::array<int, 10> members{};
    for (int d = 1; d <= 9; ++d)
        ++members[std::size_t(find(d))];
    for (int d = 1; d <= 9; ++d) {
        const int r = find(d);
        if (members[std::size_t(r)] < 2)
            continue;
        dc.any = true;
        dc.classOf[std::size_t(d)] = r;
        // Digits are visited ascending, so the count of earlier members is the rank.
        int earlier = 0;
        for (int e = 1; e < d; ++e)
            earlier += find(e) == r;
        dc.rank[std::size_t(d)] = earlier;
    }
    return dc;
}

// The smallest code of its kind: the interchangeable digits it uses appear as the
// smallest of their class, in order. It has the same partition and the same
// "possible" as every other code of its kind, so the search tries it alone.
bool isSmallestOfItsKind(const TCode &g, const DigitClasses &dc)
{
    std::array<int, 10> used{};
    for (int i = 0; i < 4; ++i) {
        const int k = dc.classOf[g.d[i]];
        if (k < 0)
            continue;
        if (dc.rank[g.d[i]] != used[std::size_t(k)]++)
            return false;
    }
    return true;
}

// Answers between codes of four different digits, numbered 5 * plus + common digits:
// 0..24, so a guess's answers to a whole set are one table lookup per position. This
// is scoreGuess for such codes (minus = common - plus) without its branches.
constexpr int kClasses = 25;

class AnswerTable {
public:
    explicit AnswerTable(const TCode &guess)
    {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j)
                m_table[std::size_t(i)][guess.d[std::size_t(j)] & 15] += 1;
            m_table[std::size_t(i)][guess.d[std::size_t(i)] & 15] += 5;
        }
    }
    // secret: four different digits.
    int answerOf(const TCode &secret) const
    {
        return m_table[0][secret.d[0]] + m_table[1][secret.d[1]] + m_table[2][secret.d[2]]
            + m_table[3][secret.d[3]];
    }
    const std::array<std::uint8_t, 16> &position(int i) const { return m_table[std::size_t(i)]; }

private:
    std::array<std::array<std::uint8_t, 16>, 4> m_table{};
};

// The number of an answer, or -1 for an answer no code of four different digits gets.
int answerNumber(const TScore &s)
{
    if (!isPossibleScore(s.plus, s.minus))
        return -1;
    return 5 * s.plus + s.plus + s.minus;
}

// Does the admissible code `secret` give the entry's answer to its guess?
class AnswerCheck {
public:
    explicit AnswerCheck(const TReviewEntry &entry)
        : m_entry(entry), m_table(entry.guess), m_fast(hasFourDifferentDigits(entry.guess)),
          m_answer(answerNumber(entry.score))
    {
    }
    bool fits(const TCode &secret) const
    {
        if (!m_fast)
            return scoreGuess(m_entry.guess, secret) == m_entry.score;
        return m_table.answerOf(secret) == m_answer;
    }

private:
    TReviewEntry m_entry;
    AnswerTable m_table;
    bool m_fast;
    int m_answer;
};

class PartitionSearch {
public:
    explicit PartitionSearch(const std::vector<TCode> &possible)
        : m_n(int(possible.size())), m_front(possible.size()), m_back(possible.size())
    {
        for (std::size_t k = 0; k < possible.size(); ++k) {
            m_front[k] = std::uint8_t(possible[k].d[0] * 10 + possible[k].d[1]);
            m_back[k] = std::uint8_t(possible[k].d[2] * 10 + possible[k].d[3]);
        }
    }

    // False as soon as the guess cannot beat (worst, squares): counts only grow, so a
    // part above the worst case, or an equal worst case with more squares, is final.
    bool evaluate(const TCode &g, int worst, int squares, TPartition &out) const
    {
        // The answer of a code is the sum of what its first two and its last two digits
        // contribute: two lookups a code.
        const AnswerTable table(g);
        std::array<std::uint8_t, 100> front;
        std::array<std::uint8_t, 100> back;
        for (int a = 0; a < 10; ++a)
            for (int b = 0; b < 10; ++b) {
                front[std::size_t(a * 10 + b)] = std::uint8_t(table.position(0)[a] + table.position(1)[b]);
                back[std::size_t(a * 10 + b)] = std::uint8_t(table.position(2)[a] + table.position(3)[b]);
            }
        const std::uint8_t *f = m_front.data();
        const std::uint8_t *b = m_back.data();
        // Two interleaved tallies, so that runs of one answer do not queue on one counter.
        std::array<std::array<int, 32>, 2> tally{};
        std::array<int, kClasses> counts{};
        constexpr int kBlock = 512;
        for (int start = 0; start < m_n; start += kBlock) {
            const int end = std::min(m_n, start + kBlock);
            int k = start;
            for (; k + 1 < end; k += 2) {
                ++tally[0][front[f[k]] + back[b[k]]];
                ++tally[1][front[f[k + 1]] + back[b[k + 1]]];
            }
            if (k < end)
                ++tally[0][front[f[k]] + back[b[k]]];
            int max = 0;
            int sq = 0;
            for (int c = 0; c < kClasses; ++c) {
                counts[std::size_t(c)] = tally[0][std::size_t(c)] + tally[1][std::size_t(c)];
                max = std::max(max, counts[std::size_t(c)]);
                sq += counts[std::size_t(c)] * counts[std::size_t(c)];
            }
            if (max > worst || (max == worst && sq > squares))
                return false;
        }
        out = partitionFromCounts(counts.data(), kClasses, m_n);
        return true;
    }

private:
    int m_n;
    std::vector<std::uint8_t> m_front;
    std::vector<std::uint8_t> m_back;
};

// True when a beats b by the review's order of guesses.
bool better(const TPartition &a, bool aPossible, const TCode &aCode,
            const TPartition &b, bool bPossible, const TCode &bCode)
{
    if (a.worstCase != b.worstCase)
        return a.worstCase < b.worstCase;
    if (a.sumOfSquares != b.sumOfSquares)
        return a.sumOfSquares < b.sumOfSquares;
    if (aPossible != bPossible)
        return aPossible;
    return codeValue(aCode) < codeValue(bCode);
}

// codes: admissible codes.
std::vector<TCode> keepConsistent(const std::vector<TCode> &codes, const TReviewEntry &entry)
{
    const AnswerCheck check(entry);
    std::vector<TCode> out;
    out.reserve(codes.size());
    for (const TCode &c : codes)
        if (check.fits(c))
            out.push_back(c);
    return out;
}

// Sets of answer indices, one bit each, `words` 64-bit words a set, stored end to end.
class AnswerSets {
public:
    explicit AnswerSets(std::size_t words) : m_words(words) {}
    std::size_t words() const { return m_words; }
    std::size_t size() const { return m_bits.size() / m_words; }
    const std::uint64_t *at(std::size_t k) const { return m_bits.data() + k * m_words; }
    void append(const std::uint64_t *set) { m_bits.insert(m_bits.end(), set, set + m_words); }

private:
    std::size_t m_words;
    std::vector<std::uint64_t> m_bits;
};

bool hasBit(const std::uint64_t *set, int i) { return (set[std::size_t(i) >> 6] >> (i & 63)) & 1u; }

// Looks for a set of answers that meets every one of the given sets (each the answers
// that one code breaks): such answers leave no code, so they cannot all be right.
class ConflictSearch {
public:
    ConflictSearch(AnswerSets sets, int answers)
        : m_sets(std::move(sets)), m_answers(answers), m_chosen(m_sets.words(), 0)
    {
    }

    // The first set of `size` answers, ascending by index, that meets every set.
    bool search(int size, std::vector<int> &chosen)
    {
        std::fill(m_chosen.begin(), m_chosen.end(), 0);
        chosen.clear();
        std::vector<std::size_t> open(m_sets.size());
        std::iota(open.begin(), open.end(), std::size_t(0));
        return extend(open, 0, size, chosen);
    }

private:
    bool meetsChosen(const std::uint64_t *set) const
    {
        for (std::size_t w = 0; w < m_sets.words(); ++w)
            if (set[w] & m_chosen[w])
                return true;
        return false;
    }

    // Highest answer index in the set, or -1.
    int highest(const std::uint64_t *set) const
    {
        for (std::size_t w = m_sets.words(); w-- > 0;)
            if (set[w])
                return int(w * 64) + 63 - std::countl_zero(set[w]);
        return -1;
    }

    bool extend(const std::vector<std::size_t> &candidates, int from, int left, std::vector<int> &chosen)
    {
        std::vector<std::size_t> open;
        for (std::size_t k : candidates)
            if (!meetsChosen(m_sets.at(k)))
                open.push_back(k);
        if (open.empty())
            return true;
        if (left == 0)
            return false;
        // Answers are taken in ascending order, so the next one can be no later than the
        // last answer that could still meet each open set.
        int limit = m_answers - 1;
        for (std::size_t k : open)
            limit = std::min(limit, highest(m_sets.at(k)));
        if (limit < from)
            return false;
        // Open sets that share no answer each need an answer of their own.
        {
            std::vector<std::uint64_t> taken(m_sets.words(), 0);
            int needed = 0;
            for (std::size_t k : open) {
                const std::uint64_t *set = m_sets.at(k);
                bool disjoint = true;
                for (std::size_t w = 0; w < m_sets.words() && disjoint; ++w)
                    disjoint = (set[w] & taken[w]) == 0;
                if (!disjoint)
                    continue;
                if (++needed > left)
                    return false;
                for (std::size_t w = 0; w < m_sets.words(); ++w)
                    taken[w] |= set[w];
            }
        }
        for (int i = from; i <= limit; ++i) {
            // An answer that meets no open set could be dropped: not a smallest set.
            if (std::none_of(open.begin(), open.end(),
                             [&](std::size_t k) { return hasBit(m_sets.at(k), i); }))
                continue;
            m_chosen[std::size_t(i) >> 6] |= std::uint64_t(1) << (i & 63);
            chosen.push_back(i);
            if (extend(open, i + 1, left - 1, chosen))
                return true;
            chosen.pop_back();
            m_chosen[std::size_t(i) >> 6] &= ~(std::uint64_t(1) << (i & 63));
        }
        return false;
    }

    AnswerSets m_sets;
    int m_answers;
    std::vector<std::uint64_t> m_chosen;
};

} // namespace

const std::vector<TCode> &admissibleCodes()
{
    static const std::vector<TCode> codes = [] {
        std::vector<TCode> out;
        out.reserve(4536);
        for (int v = 1023; v <= 9876; ++v) {
            const TCode c = codeFromValue(v);
            if (isAdmissible(c))
                out.push_back(c);
        }
        return out;
    }();
    return codes;
}

ReviewLines reviewLines(const TBoardReview &board, const std::optional<TCode> &target)
{
    ReviewLines lines;
    lines.played.push_back(kAdmissibleCodes);
    for (const TReviewRow &row : board.rows)
        lines.played.push_back(row.remainingAfter);
    if (!target || !isAdmissible(*target) || board.firstContradiction != 0)
        return lines;

    // a player who always takes the best guess, against the same code
    lines.ideal.push_back(kAdmissibleCodes);
    std::vector<TCode> possible = admissibleCodes();
    bool first = true;
    while (!possible.empty() && lines.ideal.size() < 12) {
        const TCode guess = first && !board.rows.empty() ? board.rows.front().best.code
                                                         : bestGuess(possible).code;
        first = false;
        const TReviewEntry entry{guess, scoreGuess(guess, *target)};
        possible = keepConsistent(possible, entry);
        lines.ideal.push_back(int(possible.size()));
        if (entry.score.plus == 4)
            break;
    }
    return lines;
}

std::vector<TCode> remainingCodes(const std::vector<TReviewEntry> &board, int guesses)
{
    std::vector<TCode> codes = admissibleCodes();
    const int n = std::min(guesses, int(board.size()));
    for (int k = 0; k < n && !codes.empty(); ++k)
        codes = keepConsistent(codes, board[std::size_t(k)]);
    return codes;
}

TPartition partitionOf(const TCode &guess, const std::vector<TCode> &possible)
{
    if (hasFourDifferentDigits(guess)
        && std::all_of(possible.begin(), possible.end(), hasFourDifferentDigits)) {
        const AnswerTable table(guess);
        std::array<int, kClasses> counts{};
        for (const TCode &c : possible)
            ++counts[std::size_t(table.answerOf(c))];
        return partitionFromCounts(counts.data(), kClasses, int(possible.size()));
    }
    // plus and minus stay below 10 for any four digits.
    std::array<int, 100> counts{};
    for (const TCode &c : possible) {
        const TScore s = scoreGuess(guess, c);
        ++counts[std::size_t(s.plus * 10 + s.minus)];
    }
    return partitionFromCounts(counts.data(), int(counts.size()), int(possible.size()));
}

TBestGuess bestGuess(const std::vector<TCode> &possible)
{
    TBestGuess best;
    if (possible.empty())
        return best;
    const CodeSet set(possible);
    const std::vector<TCode> &candidates = admissibleCodes();
    const bool plain = std::all_of(possible.begin(), possible.end(), hasFourDifferentDigits);
    if (!plain) {
        // Repeated digits break the table count; score them one by one.
        bool first = true;
        for (const TCode &g : candidates) {
            const TPartition p = partitionOf(g, possible);
            const bool isPossible = std::find(possible.begin(), possible.end(), g) != possible.end();
            if (first || better(p, isPossible, g, best.partition, best.possible, best.code)) {
                best = {g, p, isPossible};
                first = false;
            }
        }
        return best;
    }

    const DigitClasses classes = digitClasses(possible, set);
    const PartitionSearch search(possible);
    bool first = true;
    for (const TCode &g : candidates) {
        if (classes.any && !isSmallestOfItsKind(g, classes))
            continue;
        // Until there is a best guess, nothing is pruned: no part can exceed the set.
        const int worst = first ? int(possible.size()) + 1 : best.partition.worstCase;
        const int squares = first ? 0 : best.partition.sumOfSquares;
        TPartition p;
        if (!search.evaluate(g, worst, squares, p))
            continue;
        const bool isPossible = set.contains(codeValue(g));
        if (first || better(p, isPossible, g, best.partition, best.possible, best.code)) {
            best = {g, p, isPossible};
            first = false;
        }
    }
    return best;
}

TGuessVerdict verdictOf(const TPartition &played, bool playedWasPossible,
                        const TBestGuess &best, int remainingBefore)
{
    if (remainingBefore == 0)
        return TGuessVerdict::unrated;
    // One part: every code answers alike. Only the last code itself is then no waste.
    if (played.parts <= 1 && !(remainingBefore == 1 && playedWasPossible))
        return TGuessVerdict::wasted;
    if (played.worstCase <= best.partition.worstCase)
        return TGuessVerdict::best;
    if (played.sumOfSquares <= kGoodExpectedRatio * best.partition.sumOfSquares)
        return TGuessVerdict::good;
    return TGuessVerdict::weak;
}

TBoardReview reviewBoard(const std::vector<TReviewEntry> &board, const std::vector<int> &considered)
{
    TBoardReview review;
    review.rows.reserve(board.size());
    std::vector<TCode> possible = admissibleCodes();
    TBestGuess best;
    bool bestKnown = false;
    for (std::size_t k = 0; k < board.size(); ++k) {
        const TReviewEntry &entry = board[k];
        TReviewRow row;
        row.number = int(k) + 1;
        row.guess = entry.guess;
        row.score = entry.score;
        row.remainingBefore = int(possible.size());
        if (k < considered.size())
            row.computerConsidered = considered[k];
        if (!possible.empty()) {
            // An answer that removed nothing left the same set: its search stands.
            if (!bestKnown)
                best = bestGuess(possible);
            row.best = best;
            row.played = partitionOf(entry.guess, possible);
            row.playedWasPossible =
                std::find(possible.begin(), possible.end(), entry.guess) != possible.end();
        }
        row.verdict = verdictOf(row.played, row.playedWasPossible, row.best, row.remainingBefore);
        std::vector<TCode> after = keepConsistent(possible, entry);
        bestKnown = after.size() == possible.size();
        if (after.empty() && !possible.empty())
            review.firstContradiction = row.number;
        row.remainingAfter = int(after.size());
        row.remaining = after;
        possible = std::move(after);
        review.rows.push_back(std::move(row));
    }
    if (review.firstContradiction != 0)
        review.conflict = minimalConflict(board);
    return review;
}

TMatchReview reviewMatch(const TMatchRecord &record)
{
    return {reviewBoard(record.humanBoard), reviewBoard(record.computerBoard, record.computerConsidered)};
}

std::vector<int> minimalConflict(const std::vector<TReviewEntry> &answers)
{
    const int m = int(answers.size());
    if (m == 0)
        return {};
    const std::size_t words = std::size_t(m + 63) / 64;
    const std::vector<TCode> &codes = admissibleCodes();
    // Each code, by the answers it breaks. Answers cannot all be right exactly when they
    // meet every one of these sets.
    std::vector<std::uint64_t> broken(codes.size() * words, 0);
    for (int i = 0; i < m; ++i) {
        const AnswerCheck check(answers[std::size_t(i)]);
        const std::uint64_t bit = std::uint64_t(1) << (i & 63);
        std::uint64_t *word = broken.data() + (std::size_t(i) >> 6);
        for (std::size_t c = 0; c < codes.size(); ++c, word += words)
            if (!check.fits(codes[c]))
                *word |= bit;
    }
    for (std::size_t c = 0; c < codes.size(); ++c)
        if (std::all_of(broken.begin() + std::ptrdiff_t(c * words),
                        broken.begin() + std::ptrdiff_t((c + 1) * words),
                        [](std::uint64_t w) { return w == 0; }))
            return {};  // this code fits every answer
    // Many codes break the same answers: keep each set once (open addressing on a
    // hash of its words), then the smallest ones, fewest answers first, since a set
    // that holds another is met whenever that one is.
    auto setAt = [&](std::size_t c) { return broken.data() + c * words; };
    std::vector<std::int32_t> slots(8192, -1);
    std::vector<std::size_t> distinct;
    for (std::size_t c = 0; c < codes.size(); ++c) {
        const std::uint64_t *set = setAt(c);
        std::uint64_t h = 0x9e3779b97f4a7c15u;
        for (std::size_t w = 0; w < words; ++w)
            h = (h ^ set[w]) * 0xff51afd7ed558ccdu;
        std::size_t slot = std::size_t(h >> 51);
        for (;;) {
            const std::int32_t seen = slots[slot];
            if (seen < 0) {
                slots[slot] = std::int32_t(c);
                distinct.push_back(c);
                break;
            }
            if (std::equal(set, set + words, setAt(std::size_t(seen))))
                break;
            slot = (slot + 1) & 8191;
        }
    }
    auto bits = [&](std::size_t c) {
        int n = 0;
        for (std::size_t w = 0; w < words; ++w)
            n += std::popcount(setAt(c)[w]);
        return n;
    };
    std::vector<std::pair<int, std::size_t>> order;
    order.reserve(distinct.size());
    for (std::size_t c : distinct)
        order.emplace_back(bits(c), c);
    std::sort(order.begin(), order.end());
    AnswerSets minimal(words);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::uint64_t *set = setAt(order[k].second);
        bool holdsAnother = false;
        for (std::size_t j = 0; j < minimal.size() && !holdsAnother; ++j) {
            const std::uint64_t *kept = minimal.at(j);
            holdsAnother = true;
            for (std::size_t w = 0; w < words; ++w)
                if ((kept[w] & ~set[w]) != 0) {
                    holdsAnother = false;
                    break;
                }
        }
        if (!holdsAnother)
            minimal.append(set);
    }

    ConflictSearch search(std::move(minimal), m);
    std::vector<int> chosen;
    for (int size = 1; size <= m; ++size)
        if (search.search(size, chosen)) {
            for (int &i : chosen)
                ++i;
            return chosen;
        }
    return {};
}

TAnswerCorrection correctAnswers(const std::vector<TReviewEntry> &answers, const TCode &hidden)
{
    TAnswerCorrection result;
    result.hiddenAdmissible = isAdmissible(hidden);
    result.answers.reserve(answers.size());
    for (std::size_t k = 0; k < answers.size(); ++k) {
        TAnswerCheck check;
        check.number = int(k) + 1;
        check.given = answers[k].score;
        check.correct = scoreGuess(answers[k].guess, hidden);
        check.wrong = !(check.given == check.correct);
        result.wrongCount += check.wrong;
        result.answers.push_back(check);
    }
    return result;
}

} // namespace kodavci
