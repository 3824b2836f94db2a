// libFuzzer target: any bytes a peer may send, cut into reads in any way.
#include "fuzz/receive_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString broken = kodavci::checkReceive(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "receive invariant broken: %s\n", qPrintable(broken));
        std::abort();
    }
    return 0;
}
