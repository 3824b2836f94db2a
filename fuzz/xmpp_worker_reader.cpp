#include "fuzz/xmpp_worker_reader.h"

// The conversion is private to the worker's file: the file itself, compiled into this one,
// so the fuzzer reads with exactly the code that ships.
#include "net/xmpp/xmpp_worker.cpp"

namespace kodavci {

std::optional<xmpp::XmlElement> readStanzaAsWorker(const QByteArray &text)
{
    static xmpp_ctx_t *const ctx = [] {
        xmpp_initialize();
        return xmpp_ctx_new(nullptr, nullptr);
    }();
    xmpp_stanza_t *stanza = xmpp_stanza_new_from_string(ctx, text.constData());
    if (!stanza)
        return std::nullopt;
    xmpp::XmlElement e;
    qsizetype budget = xmpp::kMaxStanzaBytes;
    const bool kept = convert(stanza, e, QStringLiteral("jabber:client"), budget);
    xmpp_stanza_release(stanza);
    if (!kept)
        return std::nullopt;
    return e;
}

} // namespace kodavci
