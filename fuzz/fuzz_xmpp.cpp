// libFuzzer target: what an XMPP server or a stranger can send during a match, stanza text
// through the reader, the screening and the sealed lines into the peer's messages.
#include "fuzz/xmpp_receive_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString broken = kodavci::checkXmppReceive(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "xmpp invariant broken: %s\n", qPrintable(broken));
        std::abort();
    }
    return 0;
}
