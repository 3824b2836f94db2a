// The invariants of a match fed by a peer's bytes, the whole road from the
// framing through the parse into the match controller: shared by the fuzz target
// and by the test that replays its corpus.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace kodavci {

// The input is a script: its first byte chooses the own code and whether socket
// events arrive while a modal box is open, the rest is a list of steps (a read
// of the peer's bytes, an own guess, the connection dropped and made again, a new
// match). Returns an empty string when every invariant holds, else what broke.
QString checkMatchReceive(QByteArrayView input);

} // namespace kodavci
