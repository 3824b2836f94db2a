// libFuzzer target: a peer's bytes through the framing and the parse into a
// match controller in an internet match, own guesses and reconnections in
// between, socket events handled inside modal boxes.
#include "fuzz/match_receive_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString broken = kodavci::checkMatchReceive(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "match invariant broken: %s\n", qPrintable(broken));
        std::abort();
    }
    return 0;
}
