#include "net/connection_manager.h"

#include "match/found_games.h"
#include "match/prompts.h"
#include "net/game_browser.h"
#include "net/host_port.h"
#include "net/log.h"
#include "net/peer_link.h"
#include "net/port_mapper.h"
#include "net/xmpp/xmpp_road.h"

#include <utility>

namespace kodavci {

ConnectionManager::ConnectionManager(PeerLink &link, Prompts &prompts, NetworkView &view,
                                     QObject *parent)
    : QObject(parent), m_link(link), m_prompts(prompts), m_view(view),
      m_ownAddresses(new OwnAddresses(this))
{
    m_localAddresses = [addresses = m_ownAddresses] { return addresses->current(); };
    connect(m_ownAddresses, &OwnAddresses::changed, this, &ConnectionManager::factsChanged);
    connect(&m_link, &PeerLink::serverPeerConnected, this, &ConnectionManager::ServerSocketClientConnect);
    connect(&m_link, &PeerLink::serverPeerDisconnected, this, &ConnectionManager::ServerSocketClientDisconnect);
    connect(&m_link, &PeerLink::clientConnected, this, &ConnectionManager::ClientSocketConnect);
    connect(&m_link, &PeerLink::clientDisconnected, this, &ConnectionManager::ClientSocketDisconnect);
    connect(&m_link, &PeerLink::socketError, this, &ConnectionManager::socketError);
    connect(&m_link, &PeerLink::listenFailed, this, &ConnectionManager::listenFailed);
    // whatever is connected to, typed or picked, must be a copy of the game
    m_link.setCodeFirstFromCalled(true);
    connect(&m_link, &PeerLink::clientNotAGame, this, &ConnectionManager::notAGame);
    connect(&m_link, &PeerLink::peerStoppedReading, this, [this] {
        m_view.setStatusText(tr("Disconnected: the opponent has not read what was sent for too long."));
    });
    connect(&m_link, &PeerLink::messageReceived, this, &ConnectionManager::messageReceived);
}

bool ConnectionManager::isServer() const
{
    return m_link.isServer();
}

// The source must be callable: it is invoked without a check, and an empty std::function would
// throw.
void ConnectionManager::setLocalAddressSource(std::function<QStringList()> source)
{
    m_localAddresses = std::move(source);
}

ListeningFacts ConnectionManager::facts() const
{
    ListeningFacts facts;
    facts.listening = m_link.isListening();
    facts.peerConnected = m_link.hasServerPeer() || m_link.isClientConnected();
    facts.listenPort = m_link.serverPort() != 0 ? m_link.serverPort() : m_link.listenPort();
    if (m_mapper) {
        RouterSnapshot router;
        router.port = m_mapper->port();
        router.asking = m_mapper->isAsking();
        router.passOn = m_mapper->passOn();
        router.passOn6 = m_mapper->passOn6();
        router.failure = m_mapper->failure();
        router.lanAddress = m_mapper->lanAddress();
        facts.router = router;
    }
    facts.addresses = m_localAddresses();
    return facts;
}

QString ConnectionManager::passOnAddress() const
{
    return NetworkStatus::passOnAddress(facts());
}

QString ConnectionManager::myAddressText() const
{
    return NetworkStatus::myAddressText(facts());
}

void ConnectionManager::setPortMapper(PortMapper *mapper)
{
    if (m_mapper)
        disconnect(m_mapper, nullptr, this, nullptr);
    m_mapper = mapper;
    if (m_mapper)
        connect(m_mapper, &PortMapper::changed, this, &ConnectionManager::factsChanged);
    syncMapping();
}

void ConnectionManager::setAddressBox(std::function<void(const QString &, const QString &)> box)
{
    m_addressBox = std::move(box);
}

// Call this after the link has changed, not before: it reads the link's present state to choose
// between start and stop.
void ConnectionManager::syncMapping()
{
    if (!m_mapper)
        return;
    if (m_link.isListening())
        m_mapper->start(m_link.serverPort());
    else
        m_mapper->stop();
}

void ConnectionManager::factsChanged()
{
    // whether the listening text still stands is the status line's to judge
    const ListeningFacts now = facts();
    if (now.listening && !now.peerConnected)
        m_view.reviseListeningText(NetworkStatus::listeningText(now));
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
            m_ownAddresses->refresh();
            m_view.setListeningText(NetworkStatus::listeningText(facts()));
        } else {
            setListenMark(false);
            syncMapping();
            m_view.setStatusText(tr("Not listening: port %1 could not be opened.").arg(m_link.listenPort()));
        }
    } else {
        m_link.stopListening();
        syncMapping();
        m_view.setStatusText(QString());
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
            m_link.connectToAddress(at->address, at->port);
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
    // a match over XMPP is left as a TCP one is: the peer is told, the match hears it is lost
    leaveXmppMatch();
    m_link.closeClient();
    FileListenItemClick();
}

void ConnectionManager::MyIpAddress1Click()
{
    m_ownAddresses->refresh();
    if (m_addressBox)
        m_addressBox(myAddressText(), passOnAddress());
    else
        m_prompts.message(myAddressText());
}

PeerPort::InternetStart ConnectionManager::startInternetMatch()
{
    if (m_overXmpp) {
        // the peer over XMPP stays for the next match and is sent the new code
        InternetStart start;
        start.listening = false;
        start.peerStaysConnected = true;
        return start;
    }
    // A peer whose code came played the match before: it stays for the next one, which our
    // new code starts on its side too. Anything else connected is let go, as before.
    const bool keepClient = m_link.isClientConnected() && m_link.clientHasSpoken();
    const bool keepServerPeer = m_link.hasServerPeer() && m_link.serverPeerHasSpoken();
    if (!keepClient)
        m_link.closeClient();
    if (keepClient && !m_listenChecked) {
        // the client of a friend who listens needs no port of its own
    } else if (!m_listenChecked) {
        FileListenItemClick();
    } else {
        if (!keepServerPeer)
            m_link.dropServerPeer();
        if (!m_link.isListening())
            m_link.startListening();
    }
    syncMapping();
    InternetStart start;
    start.peerStaysConnected = m_link.hasServerPeer() || m_link.isClientConnected();
    start.listening = m_link.isListening() && !start.peerStaysConnected;
    if (start.listening)
        m_view.setListeningText(QStringLiteral("Listening Mode On. To connect a server please select \"Connect\"."));
    return start;
}

void ConnectionManager::send(const PeerMessage &message)
{
    if (m_overXmpp)
        m_xmpp->send(message);
    else
        m_link.sendToPeer(formatPeerMessage(message));
}

void ConnectionManager::closeClient()
{
    if (m_overXmpp) {
        // as a closed client socket: the peer is let go and the match hears it is gone
        m_xmpp->endMatch();
        xmppLost();
        return;
    }
    m_link.closeClient();
}

void ConnectionManager::setXmppRoad(XmppRoad *road)
{
    if (m_xmpp)
        disconnect(m_xmpp, nullptr, this, nullptr);
    m_xmpp = road;
    m_overXmpp = false;
    if (!m_xmpp)
        return;
    connect(m_xmpp, &XmppRoad::peerEstablished, this, &ConnectionManager::xmppEstablished);
    connect(m_xmpp, &XmppRoad::peerLost, this, &ConnectionManager::xmppLost);
    connect(m_xmpp, &XmppRoad::messageReceived, this, [this](const PeerMessage &message) {
        if (m_overXmpp)
            emit messageReceived(message);
    });
    connect(m_xmpp, &QObject::destroyed, this, [this] {
        m_xmpp = nullptr;
        m_overXmpp = false;
    });
}

void ConnectionManager::xmppEstablished()
{
    // one match at a time: the TCP sockets let go, without a word to the match
    m_link.closeClient();
    if (m_link.isListening()) {
        m_link.stopListening();
        setListenMark(false);
        syncMapping();
    }
    m_overXmpp = true;
    m_view.setStatusText(tr("Connected over XMPP: %1").arg(m_xmpp->peerJid()));
    emit peerEstablished();
}

void ConnectionManager::xmppLost()
{
    if (!m_overXmpp)
        return;
    m_overXmpp = false;
    m_view.setStatusText(tr("Disconnected."));
    emit peerLost();
}

void ConnectionManager::leaveXmppMatch()
{
    if (!m_overXmpp)
        return;
    m_xmpp->endMatch();
    xmppLost();
}

void ConnectionManager::shutdown()
{
    // the removal of a held mapping gets its bounded moment before the program ends
    if (m_mapper) {
        disconnect(m_mapper, nullptr, this, nullptr);
        m_mapper->shutdown();
    }
    m_link.shutdown();
}

void ConnectionManager::ServerSocketClientConnect(const QString &address)
{
    leaveXmppMatch();
    m_view.setStatusText(tr("Connected: ") + address);
    emit peerEstablished();
}

void ConnectionManager::ServerSocketClientDisconnect()
{
    m_link.stopListening();
    applyListenMark();
    // a word, not the listening text: the match's word on the lost peer follows it, and a
    // late answer of the router must not replace either
    m_view.setStatusText(tr("Disconnected."));
    emit peerLost();
}

void ConnectionManager::ClientSocketConnect(const QString &hostName)
{
    leaveXmppMatch();
    m_pickedGame.clear();
    m_view.setStatusText(tr("Connected: ") + hostName);
    emit peerEstablished();
}

void ConnectionManager::ClientSocketDisconnect()
{
    m_view.setStatusText(tr("Disconnected."));
    emit peerLost();
}

void ConnectionManager::notAGame()
{
    // what answered at that address is some other service: no match starts with it
    const QString text = tr("That is not a Kodavci game.");
    m_view.setStatusText(text);
    m_prompts.message(text);
}

void ConnectionManager::socketError(const QString &)
{
    // a game from the list that does not answer has most likely closed: its row goes
    if (!m_pickedGame.isEmpty() && m_foundGames && !m_link.isClientConnected()) {
        // The key is taken out before the message opens, so a further error, even one arriving
        // while the box is up, is not blamed on the same game again.
        const QString key = std::exchange(m_pickedGame, QString());
        m_foundGames->forget(key);
        m_prompts.message(tr("That game did not answer (it may have closed)."));
        return;
    }
    m_prompts.message(QStringLiteral("Connection error : ") + m_hostAddress);
}

void ConnectionManager::listenFailed(const QString &errorText)
{
    // the socket layer's own words, with what was being tried, and the other way to play
    m_prompts.error(tr("Cannot wait for a connection on port %1.").arg(m_link.listenPort())
                    + QLatin1Char('\n') + errorText + QLatin1Char('\n')
                    + tr("If your friend is waiting for you, choose Connect in the Internet menu."));
}

} // namespace kodavci
