// The invariants of the receive path, checked on one input: shared by the
// fuzz target and by the test that replays its corpus.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace kodavci {

// The first byte of the input chooses how the rest is cut into reads; the rest
// is what a peer sent. Returns an empty string when every invariant holds, else
// what broke.
QString checkReceive(QByteArrayView input);

} // namespace kodavci
