#include "core/candidate_pool.h"

#include <algorithm>

namespace kodavci {

namespace {

// Live codes passed over unexamined after each removal: the cursor moves on by
// 9, 5, 1 or -1 places, and the codes behind the removed one have moved up one.
int skipAfterRemoval(TOpponentLevel level)
{
    switch (level) {
    case TOpponentLevel::averell: return 10;
    case TOpponentLevel::william: return 6;
    case TOpponentLevel::jack: return 2;
    case TOpponentLevel::joe: return 0;
    }
    return 0;
}

} // namespace

void fillPool(TCandidatePool &pool)
{
    pool.count = 0;
    for (int a = 1; a <= 9; ++a)
        for (int b = 0; b <= 9; ++b)
            for (int c = 0; c <= 9; ++c)
                for (int d = 0; d <= 9; ++d) {
                    if (a == b || a == c || a == d || b == c || b == d || c == d)
                        continue;
                    pool.codes[++pool.count] = TCode{{std::uint8_t(a), std::uint8_t(b),
                                                      std::uint8_t(c), std::uint8_t(d)}};
                }
}

void removeCode(TCandidatePool &pool, const TCode &code)
{
    auto *first = pool.codes.data() + 1;
    auto *last = first + pool.count;
    auto *found = std::find(first, last, code);
    if (found == last)
        return;
    std::copy(found + 1, last, found);
    --pool.count;
}

bool filterPool(TCandidatePool &pool, const TScoredGuess *history, int historyCount,
                TOpponentLevel level)
{
    const int skip = skipAfterRemoval(level);
    for (int h = 0; h < historyCount; ++h) {
        const TScoredGuess &entry = history[h];
        const int n = pool.count;
        if (n == 0)
            return false;
        // The cursor walk in one sweep: codes[1..kept] are settled, codes[next..n]
        // are still where the pass found them. A removal closes up the gap exactly
        // as shifting every later code forward would, so the same codes are examined
        // and passed over as with a cursor on a shrinking array.
        int kept = 0;
        int next = 1;
        while (next <= n) {
            const TCode code = pool.codes[next++];
            if (isConsistent(code, entry)) {
                pool.codes[++kept] = code;
                continue;
            }
            if (kept == 0 && next > n) {
                pool.count = 0;
                return true;
            }
            for (int s = 0; s < skip && next <= n; ++s)
                pool.codes[++kept] = pool.codes[next++];
        }
        pool.count = std::uint16_t(kept);
    }
    return false;
}

} // namespace kodavci
