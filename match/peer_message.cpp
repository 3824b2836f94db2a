#include "match/peer_message.h"

namespace kodavci {

namespace {
constexpr QChar kCodeMark = u'!';
constexpr QChar kChatMark = u'*';

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
} // namespace

std::optional<PeerMessage> parsePeerMessage(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text.front() == kChatMark)
        return PeerChat{text.mid(1)};
    if (text.front() == kCodeMark)
        return PeerCode{text.mid(1)};
    return PeerGuess{text};
}

QString formatPeerMessage(const PeerMessage &message)
{
    return std::visit(Overloaded{
                          [](const PeerCode &m) { return kCodeMark + m.code; },
                          [](const PeerGuess &m) { return m.guess; },
                          [](const PeerChat &m) { return kChatMark + m.text; },
                      },
                      message);
}

} // namespace kodavci
