// What two copies of the game say to each other, as values. The bytes on the wire are the
// net layer's business; these are the messages inside them, parsed and formatted here only.
#pragma once

#include "core/code.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <variant>

namespace kodavci {

// The sender's secret code: the first message of a match. A code that arrives in the middle
// of a match means the peer started again.
struct PeerCode {
    TCode code;
    bool operator==(const PeerCode &) const = default;
};
// One guess at our code.
struct PeerGuess {
    TCode guess;
    bool operator==(const PeerGuess &) const = default;
};
// One line of the chat window.
struct PeerChat {
    QString text;
    bool operator==(const PeerChat &) const = default;
};

using PeerMessage = std::variant<PeerCode, PeerGuess, PeerChat>;

// Character i gives digit i; anything that is not a digit, or is missing, gives 0. A peer's
// code or guess and the text of a box are read this one way.
TCode codeFromText(QStringView text);
// The four digits of a code as they are shown and sent.
QString codeText(const TCode &code);

// "!" and a code, "*" and a chat line, anything else a guess; nothing for an empty text.
std::optional<PeerMessage> parsePeerMessage(const QString &text);
QString formatPeerMessage(const PeerMessage &message);

} // namespace kodavci
