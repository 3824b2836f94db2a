// The two sockets of the game: the server that waits for a peer and the client
// that connects to one, and the choice of socket when something is sent.
#pragma once

#include "match/peer_message.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace kodavci {

class PeerConnection;

class PeerLink : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kGamePort = 1024;
    // The number of own addresses a listening player is told.
    static constexpr int kMaxLocalAddresses = 11;
    // An accepted connection that has sent no valid message by then is dropped,
    // and its place goes to the next one (see PeerConnection::setFirstMessageTimeout).
    static constexpr std::chrono::milliseconds kFirstMessageTimeout = std::chrono::seconds(30);
    // Connections that wait, unannounced, while the accepted one has not sent its code: the
    // first of all of them to send a valid code gets the match, so a stranger that keeps
    // connecting and saying nothing cannot keep the real player out.
    static constexpr int kMaxWaitingConnections = 4;
    // Sources count by network, not by address: one host or one home network has many
    // addresses (an IPv4 /24, an IPv6 /64), and must only push out its own connections.
    static constexpr int kSourcePrefixV4 = 24;
    static constexpr int kSourcePrefixV6 = 64;
    static bool sameSource(const QHostAddress &a, const QHostAddress &b);

    // port: where the server listens and where the client connects (0 listens on
    // any free port, for tests).
    explicit PeerLink(quint16 port = kGamePort, QObject *parent = nullptr);
    ~PeerLink() override;

    // The client connects to this port; the listening port unless set, so two
    // links can meet on one machine.
    void setPeerPort(quint16 port) { m_peerPort = port; }
    quint16 peerPort() const { return m_peerPort; }
    // The port actually listened on (the ephemeral one when 0 was given), 0 when not listening.
    quint16 serverPort() const;
    // The port the server is asked to listen on (0: any free one).
    quint16 listenPort() const { return m_port; }
    // For the connections accepted from now on; tests shorten it.
    void setFirstMessageTimeout(std::chrono::milliseconds timeout) { m_firstMessageTimeout = timeout; }
    // Connections waiting behind an accepted one that has not sent its code yet.
    int waitingConnections() const;
    // For the connections made from now on (see PeerConnection::setSendLimits); tests shorten them.
    void setSendLimits(qint64 maxUnsentBytes, std::chrono::milliseconds stallTimeout)
    {
        m_maxUnsentBytes = maxUnsentBytes;
        m_sendStallTimeout = stallTimeout;
    }

    // Listens on every local address, IPv4 and IPv6. On failure listenFailed()
    // is emitted with the socket layer's text and false returned.
    bool startListening();
    // Stops listening and drops an accepted peer without reporting its departure.
    void stopListening();
    bool isListening() const;
    // Drops an accepted peer, without report, and goes on listening.
    void dropServerPeer();
    bool hasServerPeer() const;
    // Whether the accepted peer, or the one the client reached, has sent its code: a copy of
    // the game that is in a match with this one.
    bool serverPeerHasSpoken() const;
    bool clientHasSpoken() const;

    // From now on, the copy reached by connectToHost must begin with its code: anything else
    // it says first (a service's banner) closes the connection, and clientNotAGame() follows.
    void setCodeFirstFromCalled(bool required) { m_codeFirstFromCalled = required; }
    // A host name or an address; it is resolved as the socket opens. An open
    // client connection is closed first. Port 0: the peer port.
    void connectToHost(const QString &host, quint16 port = 0);
    // An address already held (a game found on this network), its scope id kept.
    void connectToAddress(const QHostAddress &address, quint16 port = 0);
    // Closes the client socket; clientDisconnected() follows at once when it was connected.
    void closeClient();
    // True while the client socket is connecting or connected.
    bool clientOpen() const;
    bool isClientConnected() const;

    // Set when a peer is accepted; never cleared.
    bool isServer() const { return m_isServer; }

    // One message to the current peer: the accepted one when this side is a
    // server and holds it, otherwise the client connection when it is connected,
    // otherwise nowhere.
    void sendToPeer(const QString &text);

    // Both sockets closed, without reports (the program ends).
    void shutdown();

    // This machine's IPv4 addresses in dotted form, at most 11, from its network interfaces:
    // read at once, never through a name server (OwnAddresses adds the host name's order).
    static QStringList localAddresses();
    // Those of the host name in the resolver's order; when the name gives none but
    // loopback, those of the network interfaces; loopback only when there is nothing else.
    static QStringList pickLocalAddresses(const QList<QHostAddress> &byName,
                                          const QList<QHostAddress> &interfaces);
    // Dotted IPv4 for an IPv4 address that came in through an IPv6 socket.
    static QString addressText(const QHostAddress &address);

signals:
    void serverPeerConnected(const QString &address);
    // The accepted peer went away, or was dropped for saying nothing valid in time.
    void serverPeerDisconnected();
    // hostName: the peer's name by reverse lookup of its address; empty when none.
    void clientConnected(const QString &hostName);
    void clientDisconnected();
    // One per whole message, from whichever socket holds the current peer.
    void messageReceived(const kodavci::PeerMessage &message);
    // The connection made by connectToHost answered with something that is not a copy of
    // the game's code (a service's banner); it has been closed, its departure reported.
    void clientNotAGame();
    void socketError(const QString &detail);
    void listenFailed(const QString &errorText);
    // The server started or stopped listening.
    void listeningChanged(bool listening);
    // An accepted peer was let go without report (dropServerPeer).
    void serverPeerDropped();
    // The peer (either role) was dropped because it took nothing of what was sent to it for
    // long, or let too much wait; its departure has been reported just before.
    void peerStoppedReading();

private:
    void onNewConnection();
    // The client connection, set up and wired, its socket not yet connecting.
    QTcpSocket *openClient();
    void onClientSocketConnected();
    void wireConnection(PeerConnection *connection);
    // Makes connection the accepted peer and announces it.
    void acceptServerPeer(PeerConnection *connection);
    void addWaiting(PeerConnection *connection);
    void onWaitingSpoke(PeerConnection *connection);
    void onServerPeerClosed(PeerConnection *connection);
    void dropWaiting();

    struct Waiting {
        QPointer<PeerConnection> connection;
        QHostAddress source;
    };

    quint16 m_port;
    quint16 m_peerPort;
    std::chrono::milliseconds m_firstMessageTimeout = kFirstMessageTimeout;
    qint64 m_maxUnsentBytes;
    std::chrono::milliseconds m_sendStallTimeout;
    QTcpServer *m_server = nullptr;
    QPointer<PeerConnection> m_serverPeer;
    QHostAddress m_serverPeerSource;
    QList<Waiting> m_waiting;
    QPointer<PeerConnection> m_client;
    // Where the client connection is: its departure is reported once it has connected.
    enum class ClientStage {
        none,       // no client connection
        connecting,
        lookingUp,  // connected; the peer's name is being looked up before it is announced
        announced,  // clientConnected() emitted
    };
    ClientStage m_clientStage = ClientStage::none;
    int m_lookupId = -1;  // the reverse lookup while lookingUp
    bool m_isServer = false;
    bool m_codeFirstFromCalled = false;
};

// The own addresses, without ever waiting for a name server: the interfaces' addresses at
// once, and the host name's order once an asynchronous lookup of it has answered (changed()).
class OwnAddresses : public QObject {
    Q_OBJECT
public:
    // Starts a lookup of name and calls done with its addresses, later, on this thread; it may
    // never call it (a name server that does not answer).
    using Lookup = std::function<void(const QString &name, QObject *context,
                                      std::function<void(const QList<QHostAddress> &)> done)>;
    using Interfaces = std::function<QList<QHostAddress>()>;

    // The system's resolver, asked on a thread of its own that nothing ever waits for, not
    // even the end of the program.
    explicit OwnAddresses(QObject *parent = nullptr);
    // For tests: the name server and the interfaces.
    OwnAddresses(Lookup lookup, Interfaces interfaces, QObject *parent = nullptr);
    ~OwnAddresses() override;

    // What is known now; never waits.
    QStringList current() const;
    // Looks the host name up again in the background (one lookup at a time).
    void refresh();

signals:
    void changed();

private:
    struct Mailbox;
    Lookup m_lookup;
    Interfaces m_interfaces;
    // where a lookup thread's answer goes; emptied when this goes
    std::shared_ptr<Mailbox> m_mailbox;
    QList<QHostAddress> m_byName;
    bool m_asking = false;
};

} // namespace kodavci
