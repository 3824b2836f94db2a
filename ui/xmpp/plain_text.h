// Text that comes from the network (nicknames, addresses, room chat) as the windows show and
// say it: every control and separator character made visible, nothing a label or a list could
// take for markup or layout, and on the screen isolated from its neighbours' direction, so a
// name with bidi overrides cannot turn the words around it.
#pragma once

#include "match/display_text.h"

#include <QString>

namespace kodavci {

// At most this many characters of a name or an address are shown; the rest becomes "…".
constexpr int kShownNameLength = 64;
// Likewise for one line of room chat.
constexpr int kShownLineLength = 500;

// visibleText (match/display_text.h) between U+2068 FIRST STRONG ISOLATE and U+2069 POP
// DIRECTIONAL ISOLATE: for labels, list rows, boxes and notices.
QString isolatedText(const QString &text, int maxLength = kShownNameLength);

} // namespace kodavci
