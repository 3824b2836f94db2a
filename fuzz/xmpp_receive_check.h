// The invariants of what an XMPP server or a stranger can send during a match: the text of
// stanzas through the reader, the screening of match id, sequence number and sender, the
// opening of sealed lines and the parse of what opened. Shared by the fuzz target and by the
// test that replays its corpus.
#pragma once

#include "net/xmpp/xmpp_xml.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace kodavci {

// The stanzas' addresses and the match they are read against.
inline constexpr char kXmppCheckPeer[] = "peer@example.net/kodavci";
inline constexpr char kXmppCheckRoom[] = "lobby@rooms.example.net";
inline constexpr char kXmppCheckMatch[] = "0123456789abcdef";

struct XmppReceiveCounts {
    int stanzas = 0;   // read as one element
    int lines = 0;     // read as a line of ours
    int opened = 0;    // lines that opened and were handed on
    int messages = 0;  // messages parsed out of them
};

// What turns one stanza's text into a value; parseXml when none is given.
using StanzaReader = std::optional<xmpp::XmlElement> (*)(const QByteArray &text);

// The input: its first byte holds the options (bit 0: the harness seals each line's
// payload itself, with the peer's key, for the match and sequence number in the line's "m"
// and "s" attributes, its own when absent; bit 1: read with parseXml even when a reader is
// given), the rest is stanzas apart by NUL bytes, all arriving in one session of the match.
// Returns an empty string when every invariant holds, else what broke.
QString checkXmppReceive(QByteArrayView input, XmppReceiveCounts *counts = nullptr, StanzaReader reader = nullptr);

// A line of the peer's, sealed with the fixed test keys, as a stanza from the peer; for
// the seeds and the tests.
QByteArray xmppCheckLine(quint64 seq, const QByteArray &plain, const QString &match = QString::fromLatin1(kXmppCheckMatch));

} // namespace kodavci
