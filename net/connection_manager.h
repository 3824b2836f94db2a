// The Internet menu and the reactions to the connection's events: what the
// player sees of the network, in the status bar and in message boxes.
#pragma once

#include "match/match_view.h"
#include "match/peer_port.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace kodavci {

class FoundGames;
class PeerLink;
class PortMapper;
class Prompts;
struct PortMapping;

// The connection as the match sees it: the PeerPort. Every message of the peer is parsed here,
// once, and handed on as a value.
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

    // The network steps of a new internet match: the client closed, the server
    // listening, the closing status line. A server that already listens keeps
    // listening but lets its peer go: the peer is in the old match, and only a
    // new connection makes both sides send the codes of the new one. True when a
    // peer is still connected afterwards.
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

    // Where the own addresses come from (the machine's, unless a test sets it).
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
    static QString joinAddresses(const QStringList &addresses);

signals:
    // A peer is connected (either role): send it the own code.
    void peerEstablished();
    // The peer is gone (either role), after the status line has said so.
    void peerLost();
    // One whole message of the peer.
    void messageReceived(const kodavci::PeerMessage &message);

private:
    void applyListenMark();
    // fresh: the own addresses looked up again (the router's answers reuse the last lookup,
    // which may block the window thread on a machine whose name the resolver does not know)
    QString listeningText(bool fresh = true) const;
    void setListenMark(bool checked);
    // The status line; `listening` marks a text about listening, which the router's answer
    // may replace.
    void setStatus(const QString &text, bool listening = false);
    void syncMapping();
    void mappingChanged();
    // The home-network addresses, the one the router sees first.
    QStringList homeAddresses(bool fresh = true) const;
    QString howOpened(const PortMapping &mapping) const;
    QString failureLine(const PortMapping &mapping) const;

    void ServerSocketClientConnect(const QString &address);
    void ServerSocketClientDisconnect();
    void ClientSocketConnect(const QString &hostName);
    void ClientSocketDisconnect();
    void socketError(const QString &detail);
    void listenFailed(const QString &errorText);

    PeerLink &m_link;
    Prompts &m_prompts;
    NetworkView &m_view;
    std::function<QStringList()> m_localAddresses;
    PortMapper *m_mapper = nullptr;
    std::function<void(const QString &, const QString &)> m_addressBox;
    bool m_statusIsListening = false;
    mutable QStringList m_lastAddresses;
    QString m_hostAddress;
    std::function<QString()> m_recallAddress;
    std::function<void(const QString &)> m_rememberAddress;
    FoundGames *m_foundGames = nullptr;
    QString m_pickedGame;  // the found game being connected to, until it answers
    bool m_listenChecked = false;
};

} // namespace kodavci
