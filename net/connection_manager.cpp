#include "net/connection_manager.h"

#include "match/prompts.h"
#include "net/host_port.h"
#include "net/log.h"
#include "net/peer_link.h"

namespace kodavci {

ConnectionManager::ConnectionManager(PeerLink &link, Prompts &prompts, NetworkView &view,
                                     QObject *parent)
    : QObject(parent), m_link(link), m_prompts(prompts), m_view(view),
      m_localAddresses(&PeerLink::localAddresses)
{
    connect(&m_link, &PeerLink::serverPeerConnected, this, &ConnectionManager::ServerSocketClientConnect);
    connect(&m_link, &PeerLink::serverPeerDisconnected, this, &ConnectionManager::ServerSocketClientDisconnect);
    connect(&m_link, &PeerLink::clientConnected, this, &ConnectionManager::ClientSocketConnect);
    connect(&m_link, &PeerLink::clientDisconnected, this, &ConnectionManager::ClientSocketDisconnect);
    connect(&m_link, &PeerLink::socketError, this, &ConnectionManager::socketError);
    connect(&m_link, &PeerLink::listenFailed, this, &ConnectionManager::listenFailed);
    connect(&m_link, &PeerLink::peerStoppedReading, this, [this] {
        m_view.setStatusText(tr("Disconnected: the opponent has not read what was sent for too long."));
    });
    connect(&m_link, &PeerLink::messageReceived, this, [this](const QString &text) {
        if (const std::optional<PeerMessage> message = parsePeerMessage(text))
            emit messageReceived(*message);
        else
            qCDebug(lcNet) << "ignored an empty message of the peer";
    });
}

bool ConnectionManager::isServer() const
{
    return m_link.isServer();
}

void ConnectionManager::setLocalAddressSource(std::function<QStringList()> source)
{
    m_localAddresses = std::move(source);
}

QString ConnectionManager::joinAddresses(const QStringList &addresses)
{
    QString text;
    for (const QString &a : addresses)
        text += a + QStringLiteral("\r\n");
    return text;
}

QString ConnectionManager::listeningText() const
{
    return tr("Listening Mode On. Your Ip Address is: ") + joinAddresses(m_localAddresses());
}

void ConnectionManager::setListenMark(bool checked)
{
    m_listenChecked = checked;
    m_view.setListenChecked(checked);
}

void ConnectionManager::FileListenItemClick()
{
    setListenMark(!m_listenChecked);
    applyListenMark();
}

void ConnectionManager::applyListenMark()
{
    if (m_listenChecked) {
        m_link.closeClient();
        // A failure is shown by listenFailed; then nothing listens, and the mark and the
        // status say so.
        if (m_link.startListening()) {
            m_view.setStatusText(listeningText());
        } else {
            setListenMark(false);
            m_view.setStatusText(tr("Not listening: port %1 could not be opened.").arg(m_link.listenPort()));
        }
    } else {
        m_link.stopListening();
        m_view.setStatusText(QString());
    }
}

void ConnectionManager::FileConnectItemClick()
{
    if (m_link.clientOpen())
        m_link.closeClient();
    const std::optional<QString> answer =
        m_prompts.askText(tr("Computer to connect to"), tr("IP Address:"), m_hostAddress);
    if (!answer)
        return;
    m_hostAddress = *answer;
    if (m_hostAddress.trimmed().isEmpty())
        return;
    // host, host:port, [IPv6]:port; without a port, the game's
    const std::optional<HostPort> address = parseHostPort(m_hostAddress, m_link.peerPort());
    if (!address) {
        m_prompts.message(tr("Not an address to connect to: %1").arg(m_hostAddress.trimmed()));
        return;
    }
    m_link.connectToHost(address->host, address->port);
}

void ConnectionManager::FileDisconnectItemClick()
{
    m_link.closeClient();
    FileListenItemClick();
}

void ConnectionManager::MyIpAddress1Click()
{
    m_prompts.message(tr("Your IP address is : ") + joinAddresses(m_localAddresses()));
}

PeerPort::InternetStart ConnectionManager::startInternetMatch()
{
    m_link.closeClient();
    if (!m_listenChecked) {
        FileListenItemClick();
    } else {
        m_link.dropServerPeer();
        if (!m_link.isListening())
            m_link.startListening();
    }
    InternetStart start;
    start.listening = m_link.isListening();
    start.peerStaysConnected = m_link.hasServerPeer() || m_link.isClientConnected();
    if (start.listening)
        m_view.setStatusText(
            QStringLiteral("Listening Mode On. To connect a server please select \"Connect\"."));
    return start;
}

void ConnectionManager::send(const PeerMessage &message)
{
    m_link.sendToPeer(formatPeerMessage(message));
}

void ConnectionManager::closeClient()
{
    m_link.closeClient();
}

void ConnectionManager::shutdown()
{
    m_link.shutdown();
}

void ConnectionManager::ServerSocketClientConnect(const QString &address)
{
    m_view.setStatusText(tr("Connected: ") + address);
    emit peerEstablished();
}

void ConnectionManager::ServerSocketClientDisconnect()
{
    m_link.stopListening();
    applyListenMark();
    m_view.setStatusText(tr("Disconnected."));
}

void ConnectionManager::ClientSocketConnect(const QString &hostName)
{
    m_view.setStatusText(tr("Connected: ") + hostName);
    emit peerEstablished();
}

void ConnectionManager::ClientSocketDisconnect()
{
    m_view.setStatusText(tr("Disconnected."));
}

void ConnectionManager::socketError(const QString &)
{
    m_prompts.message(QStringLiteral("Connection error : ") + m_hostAddress);
}

void ConnectionManager::listenFailed(const QString &errorText)
{
    // the socket layer's own words, with what was being tried
    m_prompts.error(tr("Cannot wait for a connection on port %1.").arg(m_link.listenPort())
                    + QLatin1Char('\n') + errorText);
}

} // namespace kodavci
