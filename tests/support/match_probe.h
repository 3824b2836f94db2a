// Test access to a controller's insides, to set up a position the public commands would
// take many moves to reach (a known computer secret, a level), and the routing of the
// program's composition root for messages given as wire text.
#pragma once

#include "match/match_controller.h"

namespace kodavci {

struct MatchControllerProbe {
    static TMatchState &state(MatchController &c) { return c.m_state; }
    static ComputerOpponent &computer(MatchController &c) { return c.m_computer; }
};

// A message as the peer's bytes carry it; chat lines go to the chat, not the match.
inline void receiveText(MatchController &controller, const QString &text)
{
    const std::optional<PeerMessage> message = parsePeerMessage(text);
    if (message && !std::holds_alternative<PeerChat>(*message))
        controller.receive(*message);
}

} // namespace kodavci
