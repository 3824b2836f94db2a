#include "match/match_setup.h"

namespace kodavci {

TOpponentLevel offeredLevel(TOpponentLevel previous)
{
    if (previous == TOpponentLevel::jack || previous == TOpponentLevel::joe)
        return previous;
    return TOpponentLevel::william;
}

NewGameResult initialNewGameResult(const NewGameContext &context)
{
    NewGameResult result;
    result.level = offeredLevel(context.level);
    return result;
}

} // namespace kodavci
