#include "net/peer_link.h"

#include "net/log.h"
#include "net/peer_connection.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <utility>

namespace kodavci {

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
    return m_server->isListening() ? m_server->serverPort() : 0;
}

bool PeerLink::startListening()
{
    if (m_server->isListening())
        return true;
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
    m_serverPeer = nullptr;
    emit serverPeerDropped();
}

bool PeerLink::hasServerPeer() const
{
    return m_serverPeer != nullptr;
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
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (m_serverPeer && m_serverPeer->hasSpoken()) {
            // Only the connected peer speaks: a stranger's connection is closed
            // before a byte of it is read.
            socket->abort();
            socket->deleteLater();
            continue;
        }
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

void PeerLink::acceptServerPeer(PeerConnection *connection)
{
    m_serverPeer = connection;
    m_serverPeerSource = connection->socket()->peerAddress();
    m_isServer = true;
    connection->setScreening(false);
    connection->disconnect(this);
    wireConnection(connection);
    connect(connection, &PeerConnection::spoke, this, [this, connection] {
        // the match is this one's: the others waited in vain
        if (m_serverPeer == connection)
            dropWaiting();
    });
    connect(connection, &PeerConnection::closed, this, [this, connection] { onServerPeerClosed(connection); });
    const QString address = addressText(m_serverPeerSource);
    QMetaObject::invokeMethod(this, [this, connection, address] {
        if (m_serverPeer != connection)
            return;
        emit serverPeerConnected(address);
        if (m_serverPeer == connection)
            connection->setHeld(false);
    }, Qt::QueuedConnection);
}

void PeerLink::addWaiting(PeerConnection *connection)
{
    const QHostAddress source = connection->socket()->peerAddress();
    m_waiting.removeIf([](const Waiting &w) { return !w.connection; });
    if (m_waiting.size() >= kMaxWaitingConnections) {
        // Full: the oldest connection of the source that holds most places goes, so one that
        // keeps connecting only ever pushes out its own.
        const auto countOf = [this, &source](const QHostAddress &a) {
            qsizetype n = a.isEqual(source, QHostAddress::ConvertV4MappedToIPv4) ? 1 : 0;
            for (const Waiting &w : m_waiting)
                n += w.source.isEqual(a, QHostAddress::ConvertV4MappedToIPv4) ? 1 : 0;
            return n;
        };
        qsizetype victim = 0;
        qsizetype most = -1;
        for (qsizetype i = 0; i < m_waiting.size(); ++i) {
            const qsizetype n = countOf(m_waiting.at(i).source);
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
        m_serverPeer = nullptr;
        old->discard();
    }
    dropWaiting();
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
        qsizetype next = 0;
        for (qsizetype i = 0; i < m_waiting.size(); ++i) {
            if (!m_waiting.at(i).source.isEqual(source, QHostAddress::ConvertV4MappedToIPv4)) {
                next = i;
                break;
            }
        }
        PeerConnection *successor = m_waiting.takeAt(next).connection;
        acceptServerPeer(successor);
        return;
    }
    emit serverPeerDisconnected();
    if (stoppedReading)
        emit peerStoppedReading();
}

void PeerLink::wireConnection(PeerConnection *connection)
{
    connect(connection, &PeerConnection::messageReceived, this, &PeerLink::messageReceived);
    connect(connection, &PeerConnection::errorOccurred, this, &PeerLink::socketError);
}

void PeerLink::connectToHost(const QString &host, quint16 port)
{
    openClient()->connectToHost(host, port != 0 ? port : m_peerPort);
}

void PeerLink::connectToHost(const QHostAddress &address, quint16 port)
{
    openClient()->connectToHost(address, port != 0 ? port : m_peerPort);
}

QTcpSocket *PeerLink::openClient()
{
    closeClient();
    auto *socket = new QTcpSocket;
    auto *connection = new PeerConnection(socket, this);
    connection->setSendLimits(m_maxUnsentBytes, m_sendStallTimeout);
    m_client = connection;
    m_clientWasConnected = false;
    // The peer is announced after the reverse lookup; its messages wait for that.
    connection->setHeld(true);
    wireConnection(connection);
    connect(socket, &QTcpSocket::connected, this, [this, connection] {
        if (m_client == connection)
            onClientSocketConnected();
    });
    connect(connection, &PeerConnection::closed, this, [this, connection] {
        if (m_client != connection)
            return;
        m_client = nullptr;
        connection->deleteLater();
        if (m_clientWasConnected) {
            m_clientWasConnected = false;
            emit clientDisconnected();
            if (connection->stoppedReading())
                emit peerStoppedReading();
        }
    });
    return socket;
}

void PeerLink::onClientSocketConnected()
{
    m_clientWasConnected = true;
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
    const bool wasConnected = m_clientWasConnected;
    m_clientWasConnected = false;
    connection->discard();
    if (wasConnected)
        emit clientDisconnected();
}

bool PeerLink::clientOpen() const
{
    if (!m_client)
        return false;
    const auto state = m_client->socket()->state();
    return state != QAbstractSocket::UnconnectedState && state != QAbstractSocket::ClosingState;
}

bool PeerLink::isClientConnected() const
{
    return m_client && m_client->isConnected();
}

void PeerLink::sendToPeer(const QString &text)
{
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
    m_clientWasConnected = false;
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
    const QString name = QHostInfo::localHostName().left(63);
    const QList<QHostAddress> byName = name.isEmpty() ? QList<QHostAddress>()
                                                      : QHostInfo::fromName(name).addresses();
    return pickLocalAddresses(byName, QNetworkInterface::allAddresses());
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

} // namespace kodavci
