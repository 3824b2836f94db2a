/*
 * Joins the XMPP road to the windows by translating in both directions. Calls from the windows go
 * down to the road through XmppRoadService, and the road's signals come back up, either passed on
 * as they are or turned into the windows' own enums and texts. XmppWiring gives the screens a
 * function instead of a finished service, and the first call of that function makes the road, then
 * the service that refers to it, then announces the road. The same road and service are handed out
 * from then on, and they must outlive the screens.
 */
#include "app/xmpp_wiring.h"

#include "store/ini_settings.h"

namespace kodavci {

namespace {

// The XMPP settings in the program's settings.ini, kept with the store's care.
class StoreSettings : public SettingsBackend {
public:
    explicit StoreSettings(const QString &path) : m_file(path) {}
    QVariant value(const QString &key) const override { return m_file.value(key); }
    void setValue(const QString &key, const QVariant &value) override { m_file.setValue(key, value); }
    QString location() const override { return m_file.location(); }

private:
    // Held by value, so it lives as long as the shared pointer the screens get to this backend.
    IniSettings m_file;
};

} // namespace

XmppRoadService::XmppRoadService(XmppRoad &road, QObject *parent) : XmppService(parent), m_road(road)
{
    // The connections use this object as context, so they end with whichever of the two goes
    // first. The other calls go through the m_road reference, so the road has to outlive the
    // service.
    connect(&road, &XmppRoad::stateChanged, this,
            [this](XmppState state) { emit linkStateChanged(linkStateOf(state)); });
    // The windows get one finished line of text here; the kind of failure itself does not travel
    // further.
    connect(&road, &XmppRoad::failed, this, [this](XmppFailure failure, const QString &detail) {
        emit failed(xmppFailureText(failure, detail));
    });
    connect(&road, &XmppRoad::invitationReceived, this, &XmppService::invitationReceived);
    connect(&road, &XmppRoad::invitationWithdrawn, this, &XmppService::invitationWithdrawn);
    connect(&road, &XmppRoad::invitationDeclined, this, &XmppService::invitationDeclined);
    connect(&road, &XmppRoad::invitationBusy, this, &XmppService::invitationBusy);
    connect(&road, &XmppRoad::invitationUnanswered, this, &XmppService::invitationUnanswered);
    connect(&road, &XmppRoad::checkCode, this, &XmppService::checkCode);
    // A batch stays a batch: 100 presences from the road become one signal with 100 changes, in
    // the same order, so the list can take them in one go.
    connect(&road, &XmppRoad::roomPresences, this, [this](const QList<LobbyPresence> &presences) {
        QList<OccupantChange> batch;
        batch.reserve(presences.size());
        for (const LobbyPresence &p : presences)
            batch.append(occupantChangeOf(p));
        emit roomPresences(batch);
    });
    connect(&road, &XmppRoad::roomMessage, this, &XmppService::roomMessage);
    // The room's address is read from the road at the moment of the failure, because the signal
    // carries only the kind.
    connect(&road, &XmppRoad::roomFailed, this, [this](RoomFailure failure) {
        emit roomFailed(roomFaultOf(failure), roomFailureText(failure, m_road.roomJid()));
    });
    connect(&road, &XmppRoad::roomJoined, this, &XmppService::roomJoined);
}

XmppLinkState XmppRoadService::linkStateOf(XmppState state)
{
    switch (state) {
    case XmppState::Offline:
        return XmppLinkState::loggedOut;
    case XmppState::Connecting:
        return XmppLinkState::loggingIn;
    case XmppState::Online:
        return XmppLinkState::loggedIn;
    case XmppState::Reconnecting:
        return XmppLinkState::reconnecting;
    }
    // Reached only by a value outside the enum. With no default above, a compiler can warn when a
    // new state is left out of the switch.
    return XmppLinkState::loggedOut;
}

OccupantChange XmppRoadService::occupantChangeOf(const LobbyPresence &p)
{
    OccupantChange change;
    change.nick = p.nick;
    change.present = p.available;
    change.own = p.own;
    // A state outside these three leaves change.state as OccupantChange sets it up.
    switch (p.state) {
    case LobbyState::Open:
        change.state = OccupantState::open;
        break;
    case LobbyState::Looking:
        change.state = OccupantState::looking;
        break;
    case LobbyState::Playing:
        change.state = OccupantState::playing;
        break;
    }
    // an occupant with no game element is someone in the room with an ordinary client
    if (p.playsKodavci)
        change.rating = p.rating;
    return change;
}

// Refused and values outside the enum both end as other; the text sent beside the fault is made
// from the original failure.
RoomFault XmppRoadService::roomFaultOf(RoomFailure failure)
{
    switch (failure) {
    case RoomFailure::LockedOrMissing:
        return RoomFault::lockedOrMissing;
    case RoomFailure::Kicked:
        return RoomFault::kicked;
    case RoomFailure::Banned:
        return RoomFault::banned;
    case RoomFailure::NicknameTaken:
        return RoomFault::nicknameTaken;
    case RoomFailure::Refused:
        return RoomFault::other;
    }
    return RoomFault::other;
}

// Asked of the road each time and mapped by the same function as the signal, so the two cannot
// disagree.
XmppLinkState XmppRoadService::linkState() const
{
    return linkStateOf(m_road.state());
}

void XmppRoadService::logIn(const QString &jid, const QString &password, bool registerFirst)
{
    XmppAccount account;
    account.jid = jid;
    account.password = password;
    account.registerFirst = registerFirst;
    m_road.logIn(account);
}

void XmppRoadService::logOut() { m_road.logOut(); }
void XmppRoadService::invite(const QString &address) { m_road.invite(address); }

// No invitation is named in the call: which one is meant is up to the road.
void XmppRoadService::answerInvitation(bool accept)
{
    if (accept)
        m_road.acceptInvitation();
    else
        m_road.declineInvitation();
}

void XmppRoadService::joinRoom(const QString &roomJid, const QString &nick) { m_road.joinRoom(roomJid, nick); }
void XmppRoadService::leaveRoom() { m_road.leaveRoom(); }

void XmppRoadService::setLobbyState(OccupantState state, std::optional<qint32> rating)
{
    // Anything but looking or playing counts as open.
    const LobbyState s = state == OccupantState::looking ? LobbyState::Looking
        : state == OccupantState::playing               ? LobbyState::Playing
                                                         : LobbyState::Open;
    // A missing rating is passed down as 0.
    m_road.setLobbyState(s, rating.value_or(0));
}

void XmppRoadService::sayInRoom(const QString &text) { m_road.sayInRoom(text); }

XmppWiring::XmppWiring(QWidget *window, std::function<std::optional<qint32>()> rating, QObject *parent)
    : QObject(parent)
{
    XmppScreensSetup setup;
    setup.window = window;
    setup.settings = std::make_shared<StoreSettings>(XmppSettings::defaultLocation());
    setup.rating = std::move(rating);
    // Captures this, so it may be called only while the wiring lives. It must not run inside the
    // XmppScreens constructor either: m_screens is still null until that has returned, and the two
    // connections below need it as their receiver.
    setup.service = [this]() -> XmppService * {
        if (!m_road) {
            m_road = std::make_unique<XmppRoad>();
            m_service = std::make_unique<XmppRoadService>(*m_road);
            XmppScreens *screens = m_screens.get();
            // The start and end of a match go straight from the road to the screens, past the
            // service.
            connect(m_road.get(), &XmppRoad::peerEstablished, screens, &XmppScreens::matchStarted);
            connect(m_road.get(), &XmppRoad::peerLost, screens, &XmppScreens::matchEnded);
            // Emitted last, when the service and the screens' connections are in place. A listener
            // that asks for the service again gets the finished one, since m_road is already set.
            emit roadMade(*m_road);
        }
        return m_service.get();
    };
    m_screens = std::make_unique<XmppScreens>(std::move(setup));
}

// The resets repeat the order in which the members would be destroyed anyway, and keep it if their
// declarations are ever moved.
XmppWiring::~XmppWiring()
{
    // the windows first: they hold the service, which holds the road
    m_screens.reset();
    m_service.reset();
    m_road.reset();
}

} // namespace kodavci
