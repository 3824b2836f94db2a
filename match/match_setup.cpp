/*
 * Works on New Game results as plain values: one is built from the last match's context, another
 * comes back with its start completed.
 */
#include "match/match_setup.h"

#include "core/match_start.h"

namespace kodavci {

TOpponentLevel offeredLevel(TOpponentLevel previous)
{
    if (previous == TOpponentLevel::jack || previous == TOpponentLevel::joe)
        return previous;
    // averell ends here too, as does any level not named above.
    return TOpponentLevel::william;
}

NewGameResult initialNewGameResult(const NewGameContext &context)
{
    NewGameResult result;
    result.level = offeredLevel(context.level);
    return result;
}

NewGameResult withComputerSecret(NewGameResult result, RandomSource &random)
{
    if (result.start)
        result.start = withComputerSecret(*result.start, random);
    return result;
}

} // namespace kodavci
