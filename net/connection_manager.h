// The Internet menu and the reactions to the connection's events: what the
// player sees of the network, in the status bar and in message boxes.
#pragma once

#include "match/match_view.h"
#include "match/peer_port.h"
#include "net/network_status.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace kodavci {

class FoundGames;
class OwnAddresses;
class XmppRoad;
class PeerLink;
class PortMapper;
class Prompts;

// The connection as the match sees it: the PeerPort. The link hands on the peer's messages
// parsed; this passes them on as they come.
class ConnectionManager : public QObject, public PeerPort {
    Q_OBJECT
public:
    ConnectionManager(PeerLink &link, Prompts &prompts, NetworkView &view, QObject *parent = nullptr);

    // The Listen check mark: checked means the server is meant to be listening.
    bool listenChecked() const { return m_listenChecked; }
    // The text last entered in the connect dialog.
    QString hostAddress() const { return m_hostAddress; }
    bool isServer() const;
    PeerLink &link() { return m_link; }

    // The menu items.
    void FileListenItemClick();
    void FileConnectItemClick();
    void FileDisconnectItemClick();
    void MyIpAddress1Click();

    // The network steps of a new internet match: the server listening, the closing status
    // line. A peer that played the match before (its code came) stays connected and is sent
    // the new code: the rematch needs no new connection. Other connections are let go, and a
    // copy that still holds its peer as the client does not listen.
    InternetStart startInternetMatch() override;

    // The one way to send a message to the peer.
    void send(const PeerMessage &message) override;
    void closeClient() override;
    // Quit: both sockets closed.
    void shutdown();

    // Asks the router to open the port whenever the game listens, and takes it back when
    // listening ends; the status line and My IP Address tell what it got. Null: never.
    void setPortMapper(PortMapper *mapper);
    // Shows the My IP Address text in a box whose address can be copied; passOn is the address
    // to give a friend (empty when there is none). Unset: a message box of the prompts.
    void setAddressBox(std::function<void(const QString &text, const QString &passOn)> box);
    // What My IP Address shows, and the address in it to pass on.
    QString myAddressText() const;
    QString passOnAddress() const;

    // Where the own addresses come from (the machine's, unless a test sets it); read at once,
    // never waiting for the network.
    void setLocalAddressSource(std::function<QStringList()> source);
    // The games found on this network, offered by Connect (none when not set).
    void setFoundGames(FoundGames *games) { m_foundGames = games; }
    // Where the address last typed into Connect is kept between runs.
    void setAddressMemory(std::function<QString()> recall, std::function<void(const QString &)> remember)
    {
        m_recallAddress = std::move(recall);
        m_rememberAddress = std::move(remember);
    }

    // Each address followed by a line break.
    static QString joinAddresses(const QStringList &addresses) { return NetworkStatus::joinAddresses(addresses); }

    // The facts the listening and router texts are made of, as they are now.
    ListeningFacts facts() const;

    // The XMPP road, once the player has used it: a match it starts is this port's peer until
    // it ends, and the match does not learn which road it is on. The TCP sockets are let go
    // meanwhile; a TCP peer the player connects to or accepts ends the XMPP match first.
    void setXmppRoad(XmppRoad *road);
    // The running match goes over the XMPP road.
    bool overXmpp() const { return m_overXmpp; }

signals:
    // A peer is connected (either role): send it the own code.
    void peerEstablished();
    // The peer is gone (either role), after the status line has said so.
    void peerLost();
    // One whole message of the peer.
    void messageReceived(const kodavci::PeerMessage &message);

private:
    void applyListenMark();
    void setListenMark(bool checked);
    void syncMapping();
    // New facts for the listening text: the router answered, the own addresses were found.
    void factsChanged();

    void ServerSocketClientConnect(const QString &address);
    void ServerSocketClientDisconnect();
    void ClientSocketConnect(const QString &hostName);
    void ClientSocketDisconnect();
    void socketError(const QString &detail);
    void listenFailed(const QString &errorText);
    void notAGame();
    void xmppEstablished();
    void xmppLost();
    // A TCP peer comes while an XMPP match runs: that match ends first.
    void leaveXmppMatch();

    PeerLink &m_link;
    Prompts &m_prompts;
    NetworkView &m_view;
    OwnAddresses *m_ownAddresses = nullptr;
    std::function<QStringList()> m_localAddresses;
    PortMapper *m_mapper = nullptr;
    std::function<void(const QString &, const QString &)> m_addressBox;
    QString m_hostAddress;
    std::function<QString()> m_recallAddress;
    std::function<void(const QString &)> m_rememberAddress;
    FoundGames *m_foundGames = nullptr;
    QString m_pickedGame;  // the found game being connected to, until it answers
    bool m_listenChecked = false;
    XmppRoad *m_xmpp = nullptr;
    bool m_overXmpp = false;
};

} // namespace kodavci
