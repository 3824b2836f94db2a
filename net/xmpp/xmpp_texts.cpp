/*
 * Turns the reasons for a failed connection or a failed lobby entry into translated sentences for
 * the player. Both functions depend on nothing but their arguments, and they return an empty
 * string for a value outside the enumeration.
 */
#include "net/xmpp/xmpp_road.h"

namespace kodavci {

// The worker passes the account's domain as the detail. Three of the sentences have no place for
// it and ignore it. The detail is filled in after the translation, so a translator may move %1
// within the sentence.
QString xmppFailureText(XmppFailure failure, const QString &detail)
{
    switch (failure) {
    case XmppFailure::NoNetwork:
        return XmppRoad::tr("No network: the XMPP server cannot be reached.");
    case XmppFailure::ServerNotFound:
        return XmppRoad::tr("XMPP server not found: %1.").arg(detail);
    case XmppFailure::CertificateInvalid:
        return XmppRoad::tr("The certificate of %1 is not valid for that server; the connection was refused.").arg(detail);
    case XmppFailure::WrongPassword:
        return XmppRoad::tr("Wrong password for this XMPP account.");
    case XmppFailure::AccountInUse:
        return XmppRoad::tr("This XMPP account is already in use by another copy of the game.");
    case XmppFailure::RegistrationRefused:
        return XmppRoad::tr("%1 refused to create the account.").arg(detail);
    case XmppFailure::TimedOut:
        return XmppRoad::tr("The XMPP server %1 did not answer in time.").arg(detail);
    case XmppFailure::ConnectionLost:
        return XmppRoad::tr("Connection to the XMPP server %1 lost.").arg(detail);
    }
    return {};
}

// Each sentence names the room, so the caller must pass it along; the failure value itself does
// not say which lobby it came from.
QString roomFailureText(RoomFailure failure, const QString &room)
{
    switch (failure) {
    case RoomFailure::LockedOrMissing:
        return XmppRoad::tr("The lobby %1 does not exist or is locked.").arg(room);
    case RoomFailure::Kicked:
        return XmppRoad::tr("You were removed from the lobby %1.").arg(room);
    case RoomFailure::Banned:
        return XmppRoad::tr("You are banned from the lobby %1.").arg(room);
    case RoomFailure::NicknameTaken:
        return XmppRoad::tr("This nickname is already taken in the lobby %1.").arg(room);
    case RoomFailure::Refused:
        return XmppRoad::tr("The lobby %1 did not let you in.").arg(room);
    }
    return {};
}

} // namespace kodavci
