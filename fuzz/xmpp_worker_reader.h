// Stanza text read the way the connection's thread reads it: the client library's parser, then
// the worker's own conversion of its tree with the worker's size budget. Only the fuzz target
// builds it, because it compiles the worker in.
#pragma once

#include "net/xmpp/xmpp_xml.h"

#include <QByteArray>
#include <optional>

namespace kodavci {

std::optional<xmpp::XmlElement> readStanzaAsWorker(const QByteArray &text);

} // namespace kodavci
