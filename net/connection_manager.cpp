#include "net/connection_manager.h"

#include "match/found_games.h"
#include "match/prompts.h"
#include "net/game_browser.h"
#include "net/host_port.h"
#include "net/log.h"
#include "net/peer_link.h"
#include "net/port_mapper.h"

#include <utility>

namespace kodavci {

namespace {

// As a friend types it into Connect: the port left out when it is the game's, an IPv6
// address always in brackets so that it reads as one
QString addressToPassOn(const PortMapping &mapping)
{
    const QString text = formatHostPort({mapping.publicAddress, mapping.publicPort}, PeerLink::kGamePort);
    if (mapping.publicAddress.contains(QLatin1Char(':')) && !text.startsWith(QLatin1Char('[')))
        return QLatin1Char('[') + text + QLatin1Char(']');
    return text;
}

} // namespace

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

QString ConnectionManager::listeningText(bool fresh) const
{
    if (!m_mapper || m_mapper->port() == 0 || !m_link.isListening())
        return tr("Listening Mode On. Your Ip Address is: ") + joinAddresses(m_localAddresses());
    const QString home = homeAddresses(fresh).join(QStringLiteral(", "));
    const std::optional<PortMapping> v4 = m_mapper->passOn();
    const std::optional<PortMapping> v6 = m_mapper->passOn6();
    if (v4) {
        QString address = passOnAddress() + QStringLiteral(" (") + howOpened(*v4) + QLatin1Char(')');
        if (v6)
            address += tr(" or %1").arg(addressToPassOn(*v6));
        return tr("Listening Mode On. Give your friend %1. Home network: %2").arg(address, home);
    }
    if (m_mapper->isAsking())
        return tr("Listening Mode On. Asking your router to open port %1... Home network: %2")
            .arg(m_mapper->port())
            .arg(home);
    QString text = tr("Listening Mode On. ");
    if (const std::optional<PortMapping> failure = m_mapper->failure())
        text += failureLine(*failure);
    else
        text += tr("Home network: %1").arg(home);
    if (v6)
        text += QLatin1Char(' ')
            + tr("Over IPv6: %1 (opened in the router's firewall).")
                  .arg(addressToPassOn(*v6));
    return text;
}

QStringList ConnectionManager::homeAddresses(bool fresh) const
{
    if (fresh || m_lastAddresses.isEmpty())
        m_lastAddresses = m_localAddresses();
    QStringList list = m_lastAddresses;
    if (m_mapper) {
        const QString seen = m_mapper->lanAddress();
        if (!seen.isEmpty()) {
            list.removeAll(seen);
            list.prepend(seen);
        }
    }
    return list;
}

QString ConnectionManager::howOpened(const PortMapping &mapping) const
{
    QString how = mapping.permanent ? tr("opened by %1 until listening stops").arg(methodName(mapping.method))
                                    : tr("opened by %1").arg(methodName(mapping.method));
    if (mapping.publicPort != mapping.port)
        how += QStringLiteral(", ") + tr("port %1 was taken").arg(mapping.port);
    return how;
}

QString ConnectionManager::failureLine(const PortMapping &mapping) const
{
    const QStringList home = homeAddresses(false);
    const QString lan = !mapping.lanAddress.isEmpty() ? mapping.lanAddress
                        : home.isEmpty()              ? QStringLiteral("?")
                                                      : home.constFirst();
    switch (mapping.failure) {
    case MappingFailure::BehindAnotherNat:
        return tr("Your router is behind another NAT (your provider's or a second router): friends "
                  "cannot reach you here. Let your friend listen and you connect.");
    case MappingFailure::PortTaken:
        return tr("Your router gives port %1 to another computer and opened no other: forward a free "
                  "TCP port to %2 in your router, or let your friend listen and you connect.")
            .arg(mapping.port)
            .arg(lan);
    case MappingFailure::Refused:
        return tr("Your router refused to open port %1 (%3): forward TCP port %1 to %2 in your "
                  "router, or let your friend listen and you connect.")
            .arg(mapping.port)
            .arg(lan, mapping.detail);
    default:
        return tr("No router answered: forward TCP port %1 to %2 in your router, or let your friend "
                  "listen and you connect.")
            .arg(mapping.port)
            .arg(lan);
    }
}

QString ConnectionManager::passOnAddress() const
{
    if (!m_mapper || !m_link.isListening())
        return {};
    if (const std::optional<PortMapping> v4 = m_mapper->passOn())
        return addressToPassOn(*v4);
    if (const std::optional<PortMapping> v6 = m_mapper->passOn6())
        return addressToPassOn(*v6);
    return {};
}

QString ConnectionManager::myAddressText() const
{
    if (!m_mapper || m_mapper->port() == 0 || !m_link.isListening())
        return tr("Your IP address is : ") + joinAddresses(m_localAddresses());
    const QString crlf = QStringLiteral("\r\n");
    const QString home = tr("Home network: %1").arg(homeAddresses().join(QStringLiteral(", "))) + crlf;
    const std::optional<PortMapping> v6 = m_mapper->passOn6();
    const QString v6Line = v6 ? tr("Over IPv6: %1 (opened in the router's firewall).")
                                        .arg(addressToPassOn(*v6))
                                    + crlf
                              : QString();
    if (const std::optional<PortMapping> v4 = m_mapper->passOn())
        return tr("Your IP address is : ") + passOnAddress() + crlf
            + tr("Give this address to your friend (%1).").arg(howOpened(*v4)) + crlf + v6Line + home;
    if (m_mapper->isAsking())
        return tr("Asking your router to open port %1...").arg(m_mapper->port()) + crlf + home;
    const std::optional<PortMapping> failure = m_mapper->failure();
    return (failure ? failureLine(*failure) + crlf : QString()) + v6Line + home;
}

void ConnectionManager::setPortMapper(PortMapper *mapper)
{
    if (m_mapper)
        disconnect(m_mapper, nullptr, this, nullptr);
    m_mapper = mapper;
    if (m_mapper)
        connect(m_mapper, &PortMapper::changed, this, &ConnectionManager::mappingChanged);
    syncMapping();
}

void ConnectionManager::setAddressBox(std::function<void(const QString &, const QString &)> box)
{
    m_addressBox = std::move(box);
}

void ConnectionManager::setStatus(const QString &text, bool listening)
{
    m_statusIsListening = listening;
    m_view.setStatusText(text);
}

void ConnectionManager::syncMapping()
{
    if (!m_mapper)
        return;
    if (m_link.isListening())
        m_mapper->start(m_link.serverPort());
    else
        m_mapper->stop();
}

void ConnectionManager::mappingChanged()
{
    // the router's answer replaces a listening text only: never "Connected", or a line of the match
    if (m_statusIsListening && m_link.isListening() && !m_link.hasServerPeer() && !m_link.isClientConnected())
        setStatus(listeningText(false), true);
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
            syncMapping();
            setStatus(listeningText(), true);
        } else {
            setListenMark(false);
            syncMapping();
            setStatus(tr("Not listening: port %1 could not be opened.").arg(m_link.listenPort()));
        }
    } else {
        m_link.stopListening();
        syncMapping();
        setStatus(QString());
    }
}

void ConnectionManager::FileConnectItemClick()
{
    if (m_link.clientOpen())
        m_link.closeClient();
    if (m_foundGames)
        m_foundGames->lookAgain();
    if (m_hostAddress.isEmpty() && m_recallAddress)
        m_hostAddress = m_recallAddress();
    const std::optional<Prompts::ConnectAnswer> answer = m_prompts.askConnect(
        tr("Computer to connect to"), tr("IP Address:"), m_hostAddress, m_foundGames);
    if (!answer)
        return;
    m_hostAddress = answer->text;
    m_pickedGame = answer->gameKey;
    if (m_hostAddress.trimmed().isEmpty())
        return;
    if (m_pickedGame.isEmpty() && m_rememberAddress)
        m_rememberAddress(m_hostAddress.trimmed());
    // a picked game: where the browser found it, as it holds it
    if (const auto *browser = qobject_cast<const GameBrowser *>(m_foundGames);
        browser && !m_pickedGame.isEmpty()) {
        if (const std::optional<GameBrowser::Endpoint> at = browser->endpoint(m_pickedGame)) {
            m_link.connectToHost(at->address, at->port);
            return;
        }
    }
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
    if (m_addressBox)
        m_addressBox(myAddressText(), passOnAddress());
    else
        m_prompts.message(myAddressText());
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
    syncMapping();
    InternetStart start;
    start.listening = m_link.isListening();
    start.peerStaysConnected = m_link.hasServerPeer() || m_link.isClientConnected();
    if (start.listening)
        setStatus(QStringLiteral("Listening Mode On. To connect a server please select \"Connect\"."), true);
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
    // the removal of a held mapping gets its bounded moment before the program ends
    m_statusIsListening = false;
    if (m_mapper)
        m_mapper->shutdown();
    m_link.shutdown();
}

void ConnectionManager::ServerSocketClientConnect(const QString &address)
{
    setStatus(tr("Connected: ") + address);
    emit peerEstablished();
}

void ConnectionManager::ServerSocketClientDisconnect()
{
    m_link.stopListening();
    applyListenMark();
    // not a listening text: the match's word on the lost peer follows it, and a late answer
    // of the router must not replace that
    setStatus(tr("Disconnected."), false);
    emit peerLost();
}

void ConnectionManager::ClientSocketConnect(const QString &hostName)
{
    m_pickedGame.clear();
    setStatus(tr("Connected: ") + hostName);
    emit peerEstablished();
}

void ConnectionManager::ClientSocketDisconnect()
{
    setStatus(tr("Disconnected."), false);
    emit peerLost();
}

void ConnectionManager::socketError(const QString &)
{
    // a game from the list that does not answer has most likely closed: its row goes
    if (!m_pickedGame.isEmpty() && m_foundGames && !m_link.isClientConnected()) {
        const QString key = std::exchange(m_pickedGame, QString());
        m_foundGames->forget(key);
        m_prompts.message(tr("That game did not answer (it may have closed)."));
        return;
    }
    m_prompts.message(QStringLiteral("Connection error : ") + m_hostAddress);
}

void ConnectionManager::listenFailed(const QString &errorText)
{
    // the socket layer's own words, with what was being tried
    m_prompts.error(tr("Cannot wait for a connection on port %1.").arg(m_link.listenPort())
                    + QLatin1Char('\n') + errorText);
}

} // namespace kodavci
