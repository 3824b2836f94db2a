// The XMPP road for the windows: the account's connection (made at the first use of an item of
// the Internet menu, never at start-up) seen through the windows' own interface, and the
// windows' screens built on it.
#pragma once

#include "net/xmpp/xmpp_road.h"
#include "ui/xmpp/xmpp_screens.h"
#include "ui/xmpp/xmpp_service.h"

#include <QObject>
#include <functional>
#include <memory>

namespace kodavci {

// XmppRoad's calls and signals as the windows' XmppService: the states, the failures as their
// lines, the lobby's presences as the list's values.
class XmppRoadService : public XmppService {
    Q_OBJECT
public:
    explicit XmppRoadService(XmppRoad &road, QObject *parent = nullptr);

    XmppLinkState linkState() const override;
    void logIn(const QString &jid, const QString &password, bool registerFirst) override;
    void logOut() override;
    void invite(const QString &address) override;
    void answerInvitation(bool accept) override;
    void joinRoom(const QString &roomJid, const QString &nick) override;
    void leaveRoom() override;
    void setLobbyState(OccupantState state, std::optional<qint32> rating) override;
    void sayInRoom(const QString &text) override;

    static XmppLinkState linkStateOf(XmppState state);
    static OccupantChange occupantChangeOf(const LobbyPresence &presence);
    static RoomFault roomFaultOf(RoomFailure failure);

private:
    XmppRoad &m_road;
};

class XmppWiring : public QObject {
    Q_OBJECT
public:
    // window: the main window, parent of the dialogs; rating: the player's, for the lobby
    XmppWiring(QWidget *window, std::function<std::optional<qint32>()> rating, QObject *parent = nullptr);
    ~XmppWiring() override;

    XmppScreens &screens() { return *m_screens; }
    // Null until the player first opens an item.
    XmppRoad *road() { return m_road.get(); }

signals:
    // The road has just been made: whoever plays matches over it connects to it now.
    void roadMade(kodavci::XmppRoad &road);

private:
    std::unique_ptr<XmppRoad> m_road;
    std::unique_ptr<XmppRoadService> m_service;
    std::unique_ptr<XmppScreens> m_screens;
};

} // namespace kodavci
