#include "net/xmpp/xmpp_road.h"

namespace kodavci {

struct XmppRoad::Shared {};

XmppRoad::XmppRoad(QObject *parent) : QObject(parent), m_shared(std::make_shared<Shared>())
{
    qRegisterMetaType<LobbyPresence>();
    qRegisterMetaType<QList<LobbyPresence>>();
}

XmppRoad::~XmppRoad() = default;

void XmppRoad::setTimings(const XmppTimings &timings) { m_timings = timings; }
void XmppRoad::logIn(const XmppAccount &) {}
void XmppRoad::logOut() {}
void XmppRoad::invite(const QString &) {}
void XmppRoad::acceptInvitation() {}
void XmppRoad::declineInvitation() {}
void XmppRoad::endMatch() {}
void XmppRoad::send(const PeerMessage &) {}
void XmppRoad::joinRoom(const QString &, const QString &) {}
void XmppRoad::leaveRoom() {}
void XmppRoad::setLobbyState(LobbyState, int) {}
void XmppRoad::sayInRoom(const QString &) {}
void XmppRoad::setState(XmppState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}
void XmppRoad::post(std::function<void()>) {}

} // namespace kodavci
