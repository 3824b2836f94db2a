#include "net/peer_link.h"

#include "net/log.h"
#include "net/peer_connection.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#ifdef Q_OS_WIN
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#endif

namespace kodavci {

// The peer port starts equal to the listening port, so connectToHost with port 0 reaches a copy
// that listens on the same number.
PeerLink::PeerLink(quint16 port, QObject *parent)
    : QObject(parent), m_port(port), m_peerPort(port), m_maxUnsentBytes(PeerConnection::kMaxUnsentBytes),
      m_sendStallTimeout(PeerConnection::kSendStallTimeout), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &PeerLink::onNewConnection);
}

PeerLink::~PeerLink()
{
    shutdown();
}

quint16 PeerLink::serverPort() const
{
    // The port really bound, which differs from m_port when that is 0 and the system picks one.
    return m_server->isListening() ? m_server->serverPort() : 0;
}

bool PeerLink::startListening()
{
    if (m_server->isListening())
        return true;
    // Any takes IPv6 and IPv4 on one socket, so an IPv4 peer may appear as a mapped IPv6 address;
    // the source comparisons and addressText allow for that.
    if (!m_server->listen(QHostAddress::Any, m_port)) {
        qCWarning(lcNet) << "cannot listen on port" << m_port << m_server->errorString();
        emit listenFailed(m_server->errorString());
        return false;
    }
    emit listeningChanged(true);
    return true;
}

void PeerLink::stopListening()
{
    // Asked before close(), after which it would be false. Closing the server leaves accepted
    // connections open, so they are dropped separately.
    const bool wasListening = m_server->isListening();
    m_server->close();
    dropServerPeer();
    if (wasListening)
        emit listeningChanged(false);
}

bool PeerLink::isListening() const
{
    return m_server->isListening();
}

void PeerLink::dropServerPeer()
{
    dropWaiting();
    if (!m_serverPeer)
        return;
    m_serverPeer->discard();
    // Cleared before the signal, so a slot already finds the place empty. A discarded connection
    // emits no closed(), which leaves serverPeerDropped as the one report.
    m_serverPeer = nullptr;
    emit serverPeerDropped();
}

bool PeerLink::hasServerPeer() const
{
    return m_serverPeer != nullptr;
}

bool PeerLink::serverPeerHasSpoken() const
{
    return m_serverPeer && m_serverPeer->hasSpoken();
}

bool PeerLink::clientHasSpoken() const
{
    return m_client && m_client->hasSpoken();
}

int PeerLink::waitingConnections() const
{
    int n = 0;
    for (const Waiting &w : m_waiting)
        n += w.connection ? 1 : 0;
    return n;
}

void PeerLink::dropWaiting()
{
    const QList<Waiting> waiting = std::exchange(m_waiting, {});
    for (const Waiting &w : waiting) {
        if (w.connection)
            w.connection->discard();
    }
}

void PeerLink::onNewConnection()
{
    // Several connections may be queued by the time this runs.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (m_serverPeer && m_serverPeer->hasSpoken()) {
            // Only the connected peer speaks: a stranger's connection is closed
            // before a byte of it is read.
            socket->abort();
            // The socket is a child of the server and would otherwise stay until the server is
            // destroyed.
            socket->deleteLater();
            continue;
        }
        // The first-message timeout set below also turns on the check for the code: without its
        // timer, spoke() would not come and hasSpoken() would stay false. It runs from here on,
        // waiting included.
        auto *connection = new PeerConnection(socket, this);
        connection->setSendLimits(m_maxUnsentBytes, m_sendStallTimeout);
        // Its messages wait until the peer has been announced.
        connection->setHeld(true);
        // One that says nothing must not keep the place.
        connection->setFirstMessageTimeout(m_firstMessageTimeout);
        if (m_serverPeer)
            addWaiting(connection);
        else
            acceptServerPeer(connection);
    }
}

// Serves a new connection as well as one promoted from m_waiting. On a promotion the owner gets
// another serverPeerConnected with no disconnect before it.
void PeerLink::acceptServerPeer(PeerConnection *connection)
{
    m_serverPeer = connection;
    // Kept because the socket forgets its peer's address once it is closed, and onServerPeerClosed
    // still needs it.
    m_serverPeerSource = connection->socket()->peerAddress();
    m_isServer = true;
    connection->setScreening(false);
    // Takes off the handlers addWaiting made; its closed handler would otherwise run beside the
    // one connected here.
    connection->disconnect(this);
    wireConnection(connection);
    connect(connection, &PeerConnection::spoke, this, [this, connection] {
        // the match is this one's: the others waited in vain
        if (m_serverPeer == connection)
            dropWaiting();
    });
    connect(connection, &PeerConnection::closed, this, [this, connection] { onServerPeerClosed(connection); });
    const QString address = addressText(m_serverPeerSource);
    // Queued, so the owner hears of the peer from the event loop and not inside the signal that
    // led here. A held, unscreened connection keeps back closed() too, so a disconnect cannot
    // overtake this announcement.
    QMetaObject::invokeMethod(this, [this, connection, address] {
        if (m_serverPeer != connection)
            return;
        emit serverPeerConnected(address);
        // The slot may have dropped or replaced the peer.
        if (m_serverPeer == connection)
            connection->setHeld(false);
    }, Qt::QueuedConnection);
}

void PeerLink::addWaiting(PeerConnection *connection)
{
    const QHostAddress source = connection->socket()->peerAddress();
    m_waiting.removeIf([](const Waiting &w) { return !w.connection; });
    if (m_waiting.size() >= kMaxWaitingConnections) {
        // Full: the oldest connection of the network that holds most places goes, and within
        // it, of the address that holds most; so one host, or one home network with many
        // addresses, that keeps connecting only ever pushes out its own.
        const auto countOf = [this, &source](const QHostAddress &a, bool sameAddress) {
            const auto same = [&](const QHostAddress &x) {
                return sameAddress ? x.isEqual(a, QHostAddress::ConvertV4MappedToIPv4) : sameSource(x, a);
            };
            qsizetype n = same(source) ? 1 : 0;
            for (const Waiting &w : m_waiting)
                n += same(w.source) ? 1 : 0;
            return n;
        };
        qsizetype victim = 0;
        std::pair<qsizetype, qsizetype> most{-1, -1};
        for (qsizetype i = 0; i < m_waiting.size(); ++i) {
            const QHostAddress &a = m_waiting.at(i).source;
            const std::pair<qsizetype, qsizetype> n{countOf(a, false), countOf(a, true)};
            if (n > most) {
                most = n;
                victim = i;
            }
        }
        const Waiting out = m_waiting.takeAt(victim);
        if (out.connection)
            out.connection->discard();
    }
    m_waiting.append({connection, source});
    connection->setScreening(true);
    connect(connection, &PeerConnection::spoke, this, [this, connection] { onWaitingSpoke(connection); });
    connect(connection, &PeerConnection::closed, this, [this, connection] {
        // gone before its code: it was never announced, so nothing is reported
        m_waiting.removeIf([connection](const Waiting &w) { return w.connection == connection; });
        connection->discard();
    });
}

void PeerLink::onWaitingSpoke(PeerConnection *connection)
{
    // Its code came before the accepted one's: the match is this one's. The one it replaces
    // never sent a code, so the match has nothing of it; it goes without a report.
    m_waiting.removeIf([connection](const Waiting &w) { return w.connection == connection; });
    if (m_serverPeer && m_serverPeer->hasSpoken()) {
        connection->discard();
        return;
    }
    if (m_serverPeer) {
        PeerConnection *old = m_serverPeer;
        // The old one's queued announcement, if still to come, now finds another peer and does
        // nothing.
        m_serverPeer = nullptr;
        old->discard();
    }
    // The winner left the list above, so this discards just the others.
    dropWaiting();
    // The code is kept inside the connection and becomes its first message once the announcement
    // releases it.
    acceptServerPeer(connection);
}

void PeerLink::onServerPeerClosed(PeerConnection *connection)
{
    if (m_serverPeer != connection)
        return;
    const bool spoken = connection->hasSpoken();
    const bool stoppedReading = connection->stoppedReading();
    const QHostAddress source = m_serverPeerSource;
    m_serverPeer = nullptr;
    connection->deleteLater();
    m_waiting.removeIf([](const Waiting &w) { return !w.connection; });
    if (!spoken && !m_waiting.isEmpty()) {
        // It never sent its code: one that waits takes its place, one of another source first,
        // with what remains of its own time.
        const auto firstOf = [this](auto &&differs) -> std::optional<qsizetype> {
            for (qsizetype i = 0; i < m_waiting.size(); ++i) {
                if (differs(m_waiting.at(i).source))
                    return i;
            }
            return std::nullopt;
        };
        const qsizetype next =
            firstOf([&](const QHostAddress &a) { return !sameSource(a, source); })
                .value_or(firstOf([&](const QHostAddress &a) {
                              return !a.isEqual(source, QHostAddress::ConvertV4MappedToIPv4);
                          }).value_or(0));
        PeerConnection *successor = m_waiting.takeAt(next).connection;
        acceptServerPeer(successor);
        return;
    }
    emit serverPeerDisconnected();
    if (stoppedReading)
        emit peerStoppedReading();
}

// closed() is left to the callers, because the two sides handle it differently.
void PeerLink::wireConnection(PeerConnection *connection)
{
    connect(connection, &PeerConnection::messageReceived, this, &PeerLink::messageReceived);
    connect(connection, &PeerConnection::errorOccurred, this, &PeerLink::socketError);
}

void PeerLink::connectToHost(const QString &host, quint16 port)
{
    QTcpSocket *socket = openClient();
    socket->connectToHost(host, port != 0 ? port : m_peerPort);
}

void PeerLink::connectToAddress(const QHostAddress &address, quint16 port)
{
    QTcpSocket *socket = openClient();
    socket->connectToHost(address, port != 0 ? port : m_peerPort);
}

QTcpSocket *PeerLink::openClient()
{
    closeClient();
    auto *socket = new QTcpSocket;
    auto *connection = new PeerConnection(socket, this);
    connection->setSendLimits(m_maxUnsentBytes, m_sendStallTimeout);
    m_client = connection;
    m_clientStage = ClientStage::connecting;
    // The peer is announced after the reverse lookup; its messages wait for that.
    connection->setHeld(true);
    wireConnection(connection);
    connect(socket, &QTcpSocket::connected, this, [this, connection] {
        if (m_client == connection)
            onClientSocketConnected();
    });
    // a service that answers is no game: its first words must be a code
    if (m_codeFirstFromCalled)
        connection->requireCodeFirst();
    connect(connection, &PeerConnection::closed, this, [this, connection] {
        if (m_client != connection)
            return;
        m_client = nullptr;
        connection->deleteLater();
        const ClientStage stage = std::exchange(m_clientStage, ClientStage::none);
        if (stage == ClientStage::lookingUp || stage == ClientStage::announced) {
            emit clientDisconnected();
            if (connection->stoppedReading())
                emit peerStoppedReading();
        }
        if (connection->ending() == PeerConnection::Ending::notAGame)
            emit clientNotAGame();
    });
    return socket;
}

void PeerLink::onClientSocketConnected()
{
    m_clientStage = ClientStage::lookingUp;
    const QHostAddress address = m_client->socket()->peerAddress();
    const QString text = addressText(address);
    QPointer<PeerConnection> connection = m_client;
    m_lookupId = QHostInfo::lookupHost(text, this, [this, connection, text](const QHostInfo &info) {
        m_lookupId = -1;
        if (!connection || m_client != connection)
            return;
        QString name = info.error() == QHostInfo::NoError ? info.hostName() : QString();
        // A lookup that finds no name answers with the address itself.
        if (name == text || QHostAddress(name) == QHostAddress(text))
            name.clear();
        m_clientStage = ClientStage::announced;
        emit clientConnected(name);
        if (connection && m_client == connection)
            connection->setHeld(false);
    });
}

void PeerLink::closeClient()
{
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    if (!m_client)
        return;
    PeerConnection *connection = m_client;
    m_client = nullptr;
    // Connected and its departure not yet reported: the report is this close.
    const ClientStage stage = std::exchange(m_clientStage, ClientStage::none);
    const bool wasConnected = stage == ClientStage::lookingUp || stage == ClientStage::announced;
    connection->discard();
    if (wasConnected)
        emit clientDisconnected();
}

bool PeerLink::clientOpen() const
{
    if (!m_client)
        return false;
    // Counts an attempt still under way as open, unlike isClientConnected. A failed attempt may
    // leave m_client set, so the pointer alone does not tell.
    const auto state = m_client->socket()->state();
    return state != QAbstractSocket::UnconnectedState && state != QAbstractSocket::ClosingState;
}

bool PeerLink::isClientConnected() const
{
    return m_client && m_client->isConnected();
}

void PeerLink::sendToPeer(const QString &text)
{
    // The accepted peer comes first and the text goes to one peer only; with neither connected it
    // is dropped silently.
    if (m_isServer && m_serverPeer && m_serverPeer->isConnected())
        m_serverPeer->send(text);
    else if (m_client && m_client->isConnected())
        m_client->send(text);
}

void PeerLink::shutdown()
{
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    m_server->close();
    dropServerPeer();
    if (m_client)
        m_client->discard();
    m_client = nullptr;
    m_clientStage = ClientStage::none;
}

bool PeerLink::sameSource(const QHostAddress &a, const QHostAddress &b)
{
    // an IPv4 peer that came in through the IPv6 socket is the IPv4 address it maps
    const auto plain = [](const QHostAddress &x) {
        bool isV4 = false;
        const quint32 v4 = x.toIPv4Address(&isV4);
        return isV4 ? QHostAddress(v4) : x;
    };
    const QHostAddress x = plain(a);
    const QHostAddress y = plain(b);
    if (x.protocol() != y.protocol())
        return false;
    return y.isInSubnet(x, x.protocol() == QAbstractSocket::IPv4Protocol ? kSourcePrefixV4 : kSourcePrefixV6);
}

QString PeerLink::addressText(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return QHostAddress(v4).toString();
    return address.toString();
}

QStringList PeerLink::localAddresses()
{
    return pickLocalAddresses({}, QNetworkInterface::allAddresses());
}

QStringList PeerLink::pickLocalAddresses(const QList<QHostAddress> &byName,
                                         const QList<QHostAddress> &interfaces)
{
    // Loopback is no use to a peer on another machine: the host name's addresses first,
    // then the interfaces', and loopback only when there is nothing else (a machine whose
    // name maps to 127.0.1.1 still has its LAN address on an interface).
    QStringList list;
    QStringList loopback;
    auto take = [&](const QHostAddress &a) {
        // Other protocols are skipped, so the result is empty when neither list has an IPv4
        // address.
        if (a.protocol() != QAbstractSocket::IPv4Protocol)
            return;
        QStringList &into = a.isLoopback() ? loopback : list;
        const QString text = a.toString();
        if (!into.contains(text))
            into << text;
    };
    for (const QHostAddress &a : byName)
        take(a);
    if (list.isEmpty()) {
        for (const QHostAddress &a : interfaces)
            take(a);
    }
    if (list.isEmpty())
        list = loopback;
    return list.mid(0, kMaxLocalAddresses);
}

struct OwnAddresses::Mailbox {
    std::mutex mutex;
    OwnAddresses *owner = nullptr;
};

namespace {

// The IPv4 addresses of a host name, by the system's resolver: it blocks for as long as the
// name server takes, so it runs only on a thread of its own.
std::vector<quint32> resolveIPv4(const std::string &name)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    std::vector<quint32> addresses;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0)
        return addresses;
    for (const addrinfo *a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET)
            addresses.push_back(ntohl(reinterpret_cast<const sockaddr_in *>(a->ai_addr)->sin_addr.s_addr));
    }
    freeaddrinfo(found);
    return addresses;
}

} // namespace

OwnAddresses::OwnAddresses(QObject *parent)
    : QObject(parent), m_interfaces(&QNetworkInterface::allAddresses), m_mailbox(std::make_shared<Mailbox>())
{
    m_mailbox->owner = this;
    m_lookup = [mailbox = m_mailbox](const QString &name, QObject *,
                                     std::function<void(const QList<QHostAddress> &)> done) {
        // detached: a name server that never answers keeps nobody waiting, and the program
        // ends without it
        std::thread([mailbox, host = name.toStdString(), done = std::move(done)] {
            const std::vector<quint32> found = resolveIPv4(host);
            const std::lock_guard lock(mailbox->mutex);
            if (!mailbox->owner)
                return;
            QMetaObject::invokeMethod(mailbox->owner, [done, found] {
                QList<QHostAddress> addresses;
                for (quint32 a : found)
                    addresses << QHostAddress(a);
                done(addresses);
            }, Qt::QueuedConnection);
        }).detach();
    };
    refresh();
}

OwnAddresses::OwnAddresses(Lookup lookup, Interfaces interfaces, QObject *parent)
    : QObject(parent), m_lookup(std::move(lookup)), m_interfaces(std::move(interfaces))
{
    refresh();
}

OwnAddresses::~OwnAddresses()
{
    if (m_mailbox) {
        const std::lock_guard lock(m_mailbox->mutex);
        m_mailbox->owner = nullptr;
    }
}

QStringList OwnAddresses::current() const
{
    return PeerLink::pickLocalAddresses(m_byName, m_interfaces());
}

void OwnAddresses::refresh()
{
    if (m_asking)
        return;
    const QString name = QHostInfo::localHostName().left(63);
    if (name.isEmpty())
        return;
    m_asking = true;
    m_lookup(name, this, [this](const QList<QHostAddress> &addresses) {
        m_asking = false;
        const QStringList before = current();
        m_byName = addresses;
        if (current() != before)
            emit changed();
    });
}

} // namespace kodavci
