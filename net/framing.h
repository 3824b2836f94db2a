// Messages on the wire between two copies of the game: Windows-1254 text, one
// message per line towards a peer that frames, one message per write towards one
// that does not. Pure framing; no sockets here.
#pragma once

#include "match/peer_message.h"
#include "match/win1254.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kodavci {

// The longest message a peer may send, in bytes, line feed excluded. The
// longest real one is a chat line of 501 characters; anything well past that
// is a peer that does not speak the protocol.
inline constexpr qsizetype kMaxMessageBytes = 1024;

// How a message goes out: ended by a line feed, or bare, exactly the bytes of the
// message, for a peer that takes one read as one message.
enum class Framing { lineFeed, bare };

// One message as written to the peer: its text in Windows-1254, and a line feed
// when framed. A line break inside the text would split it into two messages on
// the other side (a chat line turning into a guess), so CR and LF become spaces.
QByteArray encodeMessage(const QString &text, Framing framing = Framing::lineFeed);

// Takes whole messages out of the bytes of one connection.
//
// The rule that reconciles framed peers with peers that send one message per
// write and no line feed:
//  - once a line feed has been seen from this peer, the peer frames: messages
//    end at "\n" (a "\r" before it is dropped), and a trailing piece without
//    "\n" waits for more bytes, however the reads fall;
//  - until then, a read that ends (endOfRead) ends its message, as an unframed
//    peer expects. The price: the very first message of a framed peer, split by
//    TCP before its line feed, would be cut in two. A framed sender writes each
//    message in one short write, so on a fresh connection this does not happen.
// Empty lines are ignored. A message longer than kMaxMessageBytes, ended or not,
// is an overflow: the messages ended before it still come out, nothing after
// it is kept, and the owner must drop the connection. Once what was taken is
// dropped, the buffer holds at most twice kMaxMessageBytes plus the chunk being
// fed, whatever the peer sends, overflow or not.
class MessageDecoder {
public:
    // endOfRead: this chunk is the last of one read from the socket.
    void feed(QByteArrayView chunk, bool endOfRead = true);
    // Takes the next whole message out of the buffer; false when none is complete.
    bool next(QString &message);
    // The same, with what the text says as a message (nothing for an empty text): the one
    // reading of a peer's words, whichever road they came by.
    bool nextMessage(QString &text, std::optional<PeerMessage> &message);

    bool overflowed() const { return m_overflow; }
    // True when a line feed from the peer has been seen.
    bool framed() const { return m_framed; }
    // True when the peer has ended a message by the end of a read and has never
    // sent a line feed: it does not frame, so what goes to it must not either.
    // Until it has said anything this is false.
    bool peerSendsBare() const { return m_endedByRead && !m_framed; }
    // True when next() may have something to give (an ended line is buffered).
    bool hasCompleteLine() const;
    // Bytes not yet taken.
    qsizetype pendingBytes() const { return m_buffer.size() - m_readPos; }
    // Bytes the buffer holds, taken ones not yet dropped included.
    qsizetype heldBytes() const { return m_buffer.size(); }

private:
    void compact();

    QByteArray m_buffer;
    qsizetype m_readPos = 0;     // bytes before it are already taken
    qsizetype m_lineLength = 0;  // bytes of the unended line at the end of the buffer
    bool m_framed = false;
    bool m_endedByRead = false;  // a read's end has ended a message
    bool m_overflow = false;
};

} // namespace kodavci
