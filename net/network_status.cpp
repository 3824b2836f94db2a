/*
 * Turns a ListeningFacts snapshot into the texts a player sees, without keeping any state.
 * routerInPlay() first decides whether the router matters at all. If it does, both listeningText()
 * and myAddressText() go by the same order: a mapping to pass on, then a request still running,
 * then a failure. The helpers above them word the single parts, and their order of cases must stay
 * alike in both functions so that the two texts agree.
 */
#include "net/network_status.h"

#include "net/host_port.h"
#include "net/peer_link.h"

#include <QHostAddress>

namespace kodavci {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// As a friend types it into Connect: the port left out when it is the game's, an IPv6
// address always in brackets so that it reads as one
QString addressToPassOn(const PortMapping &mapping)
{
    const QString text = formatHostPort({mapping.publicAddress, mapping.publicPort}, PeerLink::kGamePort);
    // formatHostPort() writes brackets only when a port follows. An IPv6 address on the game's own
    // port comes back bare and gets them here; one with another port already starts with a bracket
    // and is left alone.
    if (mapping.publicAddress.contains(QLatin1Char(':')) && !text.startsWith(QLatin1Char('[')))
        return QLatin1Char('[') + text + QLatin1Char(']');
    return text;
}

// The router is being asked for the port being listened on.
bool routerInPlay(const ListeningFacts &facts)
{
    // The first test guards the two that follow, and callers may use facts.router freely once this
    // returns true.
    return facts.router && facts.router->port != 0 && facts.listening;
}

// The home-network addresses, the one the router sees first.
QStringList homeAddresses(const ListeningFacts &facts)
{
    QStringList list = facts.addresses;
    const QString seen = facts.router ? facts.router->lanAddress : QString();
    if (!seen.isEmpty()) {
        // Removed before it is put in front, so it appears once: A, B with B seen gives B, A. An
        // address missing from the list is added.
        list.removeAll(seen);
        list.prepend(seen);
    }
    return list;
}

// Nothing but loopback, or nothing at all: no other computer can reach this one.
bool onNoNetwork(const QStringList &addresses)
{
    // An empty list gives true, so after a false result the list has at least one entry. Text that
    // does not parse as an address is not loopback and counts as a network.
    for (const QString &a : addresses) {
        if (!QHostAddress(a).isLoopback())
            return false;
    }
    return true;
}

QString howOpened(const PortMapping &mapping)
{
    QString how = mapping.permanent
        ? NetworkStatus::tr("opened by %1 until listening stops").arg(methodName(mapping.method))
        : NetworkStatus::tr("opened by %1").arg(methodName(mapping.method));
    // port is the one asked for, publicPort the one obtained: asked for 5000 and given 5001, the
    // text adds that port 5000 was taken.
    if (mapping.publicPort != mapping.port)
        how += QStringLiteral(", ") + NetworkStatus::tr("port %1 was taken").arg(mapping.port);
    return how;
}

// Says why no port was opened and what to do instead. The advice needs a target for manual
// forwarding, so the address is chosen first and the failure worded after it.
QString failureLine(const ListeningFacts &facts, const PortMapping &mapping)
{
    const QStringList home = homeAddresses(facts);
    // BehindAnotherNat is left out so that its own text appears even when only loopback addresses
    // are known.
    if (mapping.lanAddress.isEmpty() && onNoNetwork(home) && mapping.failure != MappingFailure::BehindAnotherNat)
        return NetworkStatus::tr("This computer is on no network: connect it to one, then listen again.");
    // The address given with the mapping comes first, then the first home address. The question
    // mark keeps constFirst() from being called on an empty list.
    const QString lan = !mapping.lanAddress.isEmpty() ? mapping.lanAddress
                        : home.isEmpty()              ? QStringLiteral("?")
                                                      : home.constFirst();
    switch (mapping.failure) {
    case MappingFailure::BehindAnotherNat:
        return NetworkStatus::tr("Your router is behind another NAT (your provider's or a second router): friends "
                                 "cannot reach you here. Let your friend listen and you connect.");
    case MappingFailure::PortTaken:
        return NetworkStatus::tr("Your router gives port %1 to another computer and opened no other: forward a free "
                                 "TCP port to %2 in your router, or let your friend listen and you connect.")
            .arg(mapping.port)
            .arg(lan);
    // The port fills both places of %1. The address and the detail then go in together as %2 and
    // %3, so a percent sign in the detail is not taken for a placeholder.
    case MappingFailure::Refused:
        return NetworkStatus::tr("Your router refused to open port %1 (%3): forward TCP port %1 to %2 in your "
                                 "router, or let your friend listen and you connect.")
            .arg(mapping.port)
            .arg(lan, mapping.detail);
    default:
        return NetworkStatus::tr("No router answered: forward TCP port %1 to %2 in your router, or let your friend "
                                 "listen and you connect.")
            .arg(mapping.port)
            .arg(lan);
    }
}

QString overIpv6(const PortMapping &mapping)
{
    return NetworkStatus::tr("Over IPv6: %1 (opened in the router's firewall).").arg(addressToPassOn(mapping));
}

// Without the router's help: what a friend elsewhere needs, said of the address shown first.
QString withoutRouterLine(const ListeningFacts &facts)
{
    if (onNoNetwork(facts.addresses))
        return NetworkStatus::tr("This computer is on no network.");
    // Valid because onNoNetwork() returned false, which an empty list never does.
    const QString first = facts.addresses.constFirst();
    switch (classifyAddress(first)) {
    case AddressKind::Private:
    case AddressKind::SharedNat:
    case AddressKind::LinkLocal:
        return NetworkStatus::tr("%1 is an address of your home network: a friend elsewhere can connect only "
                                 "if your router forwards TCP port %2 to it.")
            .arg(first)
            .arg(facts.listenPort);
    // An address of any other kind gets no remark, and myAddressText() takes the empty result as
    // nothing to add.
    default:
        return {};
    }
}

} // namespace

QString NetworkStatus::joinAddresses(const QStringList &addresses)
{
    QString text;
    for (const QString &a : addresses)
        text += a + kCrLf;
    return text;
}

// IPv4 is preferred over the IPv6 pinhole. Nothing is given while not listening, even if the
// snapshot still holds a mapping.
QString NetworkStatus::passOnAddress(const ListeningFacts &facts)
{
    if (!facts.router || !facts.listening)
        return {};
    if (facts.router->passOn)
        return addressToPassOn(*facts.router->passOn);
    if (facts.router->passOn6)
        return addressToPassOn(*facts.router->passOn6);
    return {};
}

QString NetworkStatus::listeningText(const ListeningFacts &facts)
{
    if (!routerInPlay(facts))
        return tr("Listening Mode On. Your Ip Address is: ") + joinAddresses(facts.addresses);
    const RouterSnapshot &router = *facts.router;
    const QString home = homeAddresses(facts).join(QStringLiteral(", "));
    // Tested before asking, so an address that already works is shown even if other requests are
    // still running. The IPv6 address, if present, is offered as an alternative.
    if (router.passOn) {
        QString address = passOnAddress(facts) + QStringLiteral(" (") + howOpened(*router.passOn) + QLatin1Char(')');
        if (router.passOn6)
            address += tr(" or %1").arg(addressToPassOn(*router.passOn6));
        return tr("Listening Mode On. Give your friend %1. Home network: %2").arg(address, home);
    }
    if (router.asking)
        return tr("Listening Mode On. Asking your router to open port %1... Home network: %2")
            .arg(router.port)
            .arg(home);
    QString text = tr("Listening Mode On. ");
    // Without a failure to report, the home addresses are shown in its place. An IPv6 pinhole can
    // exist although IPv4 failed, so it is added in both cases.
    if (router.failure)
        text += failureLine(facts, *router.failure);
    else
        text += tr("Home network: %1").arg(home);
    if (router.passOn6)
        text += QLatin1Char(' ') + overIpv6(*router.passOn6);
    return text;
}

// Builds the text line by line, each part bringing its own line break, so an absent part leaves no
// blank line.
QString NetworkStatus::myAddressText(const ListeningFacts &facts)
{
    if (!routerInPlay(facts)) {
        const QString text = tr("Your IP address is : ") + joinAddresses(facts.addresses);
        // a copy that could ask a router but does not: what the address is good for
        const QString missing = facts.router ? withoutRouterLine(facts) : QString();
        // The remark is there only when facts.router is set but not in play, for example while not
        // listening. A copy that never asks a router gets the plain address list.
        return missing.isEmpty() ? text : text + missing + kCrLf;
    }
    const RouterSnapshot &router = *facts.router;
    const QString home = tr("Home network: %1").arg(homeAddresses(facts).join(QStringLiteral(", "))) + kCrLf;
    const QString v6Line = router.passOn6 ? overIpv6(*router.passOn6) + kCrLf : QString();
    if (router.passOn)
        return tr("Your IP address is : ") + passOnAddress(facts) + kCrLf
            + tr("Give this address to your friend (%1).").arg(howOpened(*router.passOn)) + kCrLf + v6Line + home;
    if (router.asking)
        return tr("Asking your router to open port %1...").arg(router.port) + kCrLf + home;
    // Each optional part is an empty string when it does not apply; the home network line always
    // closes the text.
    return (router.failure ? failureLine(facts, *router.failure) + kCrLf : QString()) + v6Line + home;
}

} // namespace kodavci
