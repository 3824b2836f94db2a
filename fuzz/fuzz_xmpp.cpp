// libFuzzer target: what an XMPP server or a stranger can send during a match, stanza text
// through the client library's parser and the worker's reading, the screening and the sealed
// lines into the peer's messages.
#include "fuzz/xmpp_receive_check.h"
#include "fuzz/xmpp_worker_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    kodavci::XmppReceiveCounts counts;
    const QString broken = kodavci::checkXmppReceive(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), &counts, &kodavci::readStanzaAsWorker);
    // KODAVCI_FUZZ_COUNTS=1 with seeds as arguments: how deep each one reaches
    static const bool tell = qEnvironmentVariableIsSet("KODAVCI_FUZZ_COUNTS");
    if (tell)
        std::fprintf(stderr, "stanzas %d lines %d opened %d messages %d\n", counts.stanzas, counts.lines,
                     counts.opened, counts.messages);
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "xmpp invariant broken: %s\n", qPrintable(broken));
        std::abort();
    }
    return 0;
}
