// Text that came from the network (a game's advertised name, a peer's words), made safe to put
// on the screen and into the log. Anyone on the network chooses these bytes: a line feed, an
// escape sequence or a bidi override must neither forge a line nor reorder what stands beside it.
#pragma once

#include <QString>

namespace kodavci {

// The text with C0 controls and DEL shown as their Control Pictures (U+2400…), other controls,
// line and paragraph separators, bidi controls and lone surrogates as U+FFFD; cut to maxLength
// characters and an ellipsis when it is longer (no cut when negative).
QString visibleText(const QString &text, int maxLength = -1);

// For a label or a list row: control characters shown as their Control Pictures (U+2400…),
// other controls, line and paragraph separators, bidi controls and lone surrogates as U+FFFD;
// anything beyond printable ASCII is wrapped in a first-strong isolate (U+2068…U+2069), so
// its direction cannot reach the text that follows it.
QString displaySafe(const QString &text);

// For a log line: in double quotes, with quotes, backslashes, controls, separators, bidi
// controls and lone surrogates written as escapes (\n, \", \\, \u202e, …); everything else as it is.
QString logQuoted(const QString &text);

} // namespace kodavci
