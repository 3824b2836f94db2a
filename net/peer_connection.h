// The receiving and sending side of one TCP connection to a peer.
#pragma once

#include "match/peer_message.h"
#include "net/framing.h"

#include <QObject>
#include <QString>
#include <chrono>

class QTcpSocket;
class QTimer;

namespace kodavci {

// Wraps one socket (and owns it). Every signal is emitted from the event loop,
// never from inside the socket's own code, so a slot may show a modal box or
// close the connection. Each whole message is taken out of the buffer before it
// is emitted: one that arrives while a slot runs a nested event loop is emitted
// there, once.
class PeerConnection : public QObject {
    Q_OBJECT
public:
    // Bytes the socket may hold unread; past that the peer waits (TCP flow control).
    static constexpr qint64 kSocketBufferBytes = 64 * 1024;
    // Bytes that may wait to be sent: far more than a person types, far less than memory.
    static constexpr qint64 kMaxUnsentBytes = 1024 * 1024;
    // A peer that takes none of what waits for it for this long has stopped reading.
    static constexpr std::chrono::milliseconds kSendStallTimeout = std::chrono::seconds(60);

    explicit PeerConnection(QTcpSocket *socket, QObject *parent = nullptr);
    ~PeerConnection() override;

    QTcpSocket *socket() const { return m_socket; }
    bool isConnected() const;
    // Sends one message in one write; nothing when not connected. It ends in a
    // line feed unless the peer has shown that it does not frame: a peer that
    // takes one read as one message gets exactly the message's bytes.
    void send(const QString &text);

    // How far the connection has come; each state follows the one before.
    enum class Life {
        open,       // the socket is there (connecting or connected)
        ending,     // the socket has gone; what came before it is still being handed on
        closed,     // closed() has been emitted
        discarded,  // dropped by its owner: nothing more is emitted
    };
    // Why the socket went.
    enum class Ending { none, peerLeft, overflowed, silent, stoppedReading, notAGame };
    // The first message: a copy of the game begins with its code ("!" and four different
    // digits), and what the connection says before it may count for nothing.
    enum class Opening {
        any,           // nothing is asked of it
        awaitingCode,  // an accepted stranger: words before the code are dropped, and a
                       // deadline runs for it (setFirstMessageTimeout)
        codeFirst,     // the peer we called: its first message must be the code, or the
                       // connection ends as notAGame (requireCodeFirst)
        codeWaiting,   // the code has come and waits until the connection is let through
        spoken,        // the code has come and was handed on
    };
    // Whether messages are handed on.
    enum class Gate {
        held,       // they wait (the owner has not announced the peer yet)
        screening,  // they wait, but are looked through for the code (see setScreening)
        open,
    };

    // A connection that has not sent its code within this time of the call is
    // closed (closed() follows), so a stranger cannot hold the place of the real
    // peer. The code is the first thing a copy of the game sends: "!" and four
    // digits; until it has come, nothing the connection says is passed on. Once the
    // code has come, the connection is never timed out.
    void setFirstMessageTimeout(std::chrono::milliseconds timeout);
    // The first message must be a code: anything else (a service's banner) ends the
    // connection, with ending() notAGame, and nothing of it is handed on.
    void requireCodeFirst();

    // While held, messages wait (the owner has not announced the peer yet).
    void setHeld(bool held);
    // While held and screening, what the connection says is looked through for its code (the
    // words before it are dropped, as ever): the code makes spoke() and waits, with all after
    // it, until the connection is no longer held.
    void setScreening(bool screening);
    // Whether the code has come (for a connection asked for it).
    bool hasSpoken() const { return m_opening == Opening::codeWaiting || m_opening == Opening::spoken; }
    Life life() const { return m_life; }
    Ending ending() const { return m_ending; }
    // For tests: how much may wait to be sent, and for how long nothing of it may go.
    void setSendLimits(qint64 maxUnsentBytes, std::chrono::milliseconds stallTimeout);
    // Whether the connection was closed because the peer stopped reading.
    bool stoppedReading() const { return m_ending == Ending::stoppedReading; }
    // Closes without any further signal and deletes itself later.
    void discard();

signals:
    // One whole message, parsed: the one place the peer's words are read.
    void messageReceived(const kodavci::PeerMessage &message);
    // The code has come, right before it is passed on (see setScreening).
    void spoke();
    // The connection is gone (peer left, error, overflow). Emitted once, after
    // every whole message that came before it.
    void closed();
    void errorOccurred(const QString &detail);

private:
    void onReadyRead();
    void onDisconnected();
    void scheduleDrain();
    void drain();
    bool fill();
    void firstMessageDeadline();
    void onBytesWritten();
    void checkSendBuffer();
    void dropForNotReading();
    // The socket is closed from this end for `why`; closed() follows what came before.
    void end(Ending why);

    QTcpSocket *m_socket = nullptr;
    MessageDecoder m_decoder;
    QTimer *m_firstMessageTimer = nullptr;
    Life m_life = Life::open;
    Ending m_ending = Ending::none;
    Opening m_opening = Opening::any;
    Gate m_gate = Gate::open;
    PeerMessage m_code;
    bool m_drainQueued = false;
    qint64 m_maxUnsentBytes = kMaxUnsentBytes;
    QTimer *m_sendStallTimer = nullptr;
};

} // namespace kodavci
