// The routing of the program's composition root for messages given as wire text.
#pragma once

#include "match/match_controller.h"

namespace kodavci {

// A code of the match as the boards show it, or "none" before there is one.
inline std::string codeOrNone(const std::optional<TCode> &code)
{
    return code ? codeToText(*code) : std::string("none");
}

// A message as the peer's bytes carry it; chat lines go to the chat, not the match.
inline void receiveText(MatchController &controller, const QString &text)
{
    const std::optional<PeerMessage> message = parsePeerMessage(text);
    if (message && !std::holds_alternative<PeerChat>(*message))
        controller.receive(*message);
}

} // namespace kodavci
