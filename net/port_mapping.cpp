/*
 * Decides what an IP address is worth to a peer outside, and carries out one protocol's whole
 * exchange with a router to map a port or keep it mapped. openPort() finds the router, judges its
 * outside address, asks for the mapping and works through the refusals; renewPort() tries a plain
 * renewal and falls back to openPort() when that does not hold. Nothing is remembered here between
 * calls: the PortMapping returned carries the ports, permanence, lease and epoch that the next
 * renewal needs. Router calls may block, and the worker's `wanted` callback locks its mutex, so
 * both must be called with that mutex released.
 */
#include "net/port_mapping.h"

#include "match/display_text.h"
#include "net/log.h"

#include <algorithm>

namespace kodavci {

namespace {

using Subnet = QPair<QHostAddress, int>;

// Text that does not parse yields a subnet no address is in, so a misspelt entry would silently
// let its range count as public.
Subnet net(const char *text)
{
    return QHostAddress::parseSubnet(QLatin1String(text));
}

struct Range {
    Subnet subnet;
    AddressKind kind;
};

// The first range an address is in says what it is; an address in none is public.
const QList<Range> &ranges()
{
    static const QList<Range> table = {
        {net("127.0.0.0/8"), AddressKind::Loopback},
        {net("169.254.0.0/16"), AddressKind::LinkLocal},
        {net("10.0.0.0/8"), AddressKind::Private},
        {net("172.16.0.0/12"), AddressKind::Private},
        {net("192.168.0.0/16"), AddressKind::Private},
        {net("100.64.0.0/10"), AddressKind::SharedNat},
        // "this network", the IETF's own block, the three documentation nets, the benchmark
        // net, multicast and everything above it: never an address a friend can reach
        {net("0.0.0.0/8"), AddressKind::Invalid},
        {net("192.0.0.0/24"), AddressKind::Invalid},
        {net("192.0.2.0/24"), AddressKind::Invalid},
        {net("198.51.100.0/24"), AddressKind::Invalid},
        {net("203.0.113.0/24"), AddressKind::Invalid},
        {net("198.18.0.0/15"), AddressKind::Invalid},
        {net("224.0.0.0/3"), AddressKind::Invalid},
        {net("::1/128"), AddressKind::Loopback},
        {net("fe80::/10"), AddressKind::LinkLocal},
        {net("fc00::/7"), AddressKind::Private},
        {net("::/128"), AddressKind::Invalid},
        {net("ff00::/8"), AddressKind::Invalid},
    };
    return table;
}

} // namespace

AddressKind classifyAddress(const QHostAddress &address)
{
    QHostAddress a = address;
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);  // also a v4-mapped IPv6 address
    if (isV4)
        a = QHostAddress(v4);
    else if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return AddressKind::Invalid;
    a.setScopeId(QString());
    for (const Range &r : ranges())
        if (a.isInSubnet(r.subnet))
            return r.kind;
    return AddressKind::Public;
}

// Takes exactly four decimal parts of 0 to 255 and nothing else, not even surrounding blanks,
// which the caller trims. A leading zero is refused because some readers take 010 as octal 8 and
// others as 10.
std::optional<QHostAddress> strictIPv4(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 value = 0;
    for (const QString &part : parts) {
        // The limit of three characters also bounds the sum below at 999, so it cannot overflow
        // before the test against 255.
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.startsWith(QLatin1Char('0'))))
            return std::nullopt;
        uint octet = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            octet = octet * 10 + uint(c.unicode() - '0');
        }
        if (octet > 255)
            return std::nullopt;
        value = value << 8 | octet;
    }
    return QHostAddress(value);
}

// Reads IPv6 as well as IPv4, with the parser of QHostAddress rather than strictIPv4(); empty or
// unreadable text is Invalid, never Public.
AddressKind classifyAddress(const QString &address)
{
    QHostAddress parsed;
    if (address.trimmed().isEmpty() || !parsed.setAddress(address.trimmed()))
        return AddressKind::Invalid;
    return classifyAddress(parsed);
}

QString methodName(RouterProtocol::Method method)
{
    switch (method) {
    case RouterProtocol::Method::Upnp:
        return QStringLiteral("UPnP");
    case RouterProtocol::Method::NatPmp:
        return QStringLiteral("NAT-PMP");
    case RouterProtocol::Method::Pinhole:
        return QStringLiteral("UPnP IPv6");
    }
    return {};
}

namespace mapping {

// Half the lease, so that a failed renewal leaves time to map again: seconds times 500 is half of
// it in milliseconds, and 3600 s gives 1800000 ms, or 30 minutes. The widening to 64 bits comes
// before the product, which would overflow 32 bits from 8589935 s on. The floor of one second
// keeps very short leases from making the worker ask without pause.
std::chrono::milliseconds renewalDelay(const PortMapping &mapping)
{
    if (mapping.permanent || mapping.lease == 0)
        return kPermanentCheck;
    const std::chrono::milliseconds half{qint64(mapping.lease) * 500};
    return std::max<std::chrono::milliseconds>(half, std::chrono::seconds(1));
}

// The router's clock may run up to an eighth slow, with 2 s of slack, before it counts as
// restarted. From 1000, 800 s later, at least 1000 + 700 - 2 = 1698 is expected: 1697 means a
// restart, 1698 does not. Signed arithmetic keeps a small previous value from wrapping below zero.
bool epochWentBack(quint32 previous, quint32 now, qint64 secondsBetween)
{
    const qint64 expected = qint64(previous) + secondsBetween * 7 / 8 - 2;
    return qint64(now) < expected;
}

} // namespace mapping

// Blocks through several router calls. Failures after find() still carry lanAddress, which
// PortMapper::lanAddress() can show. `wanted` is asked once, after a grant; an empty function
// means the mapping is wanted.
PortMapping openPort(RouterProtocol &router, quint16 port, const std::function<bool()> &wanted)
{
    const QString name = methodName(router.method());
    PortMapping m;
    m.method = router.method();
    m.port = port;
    m.publicPort = port;

    const RouterProtocol::Found found = router.find();
    m.lanAddress = found.lanAddress;
    m.detail = found.detail;
    if (found.status == RouterStatus::NoRouter) {
        qCInfo(lcNet).noquote() << name << "found no router:" << logQuoted(found.detail);
        m.failure = MappingFailure::NoRouter;
        return m;
    }
    // the IPv4 mapping passes on only a plain IPv4 address, in its one spelling; the pinhole
    // opens this machine's own IPv6 address
    QString external = found.externalAddress;
    // IPv4 text that strictIPv4() refuses leaves this at Invalid, so it can never reach the
    // request for a mapping.
    AddressKind outside = AddressKind::Invalid;
    if (router.method() == RouterProtocol::Method::Pinhole) {
        outside = classifyAddress(external);
    } else if (const std::optional<QHostAddress> v4 = strictIPv4(external.trimmed())) {
        external = v4->toString();
        outside = classifyAddress(*v4);
    }
    qCInfo(lcNet).noquote() << name << "found a router; this machine is" << logQuoted(found.lanAddress)
                            << "to it, its outside address" << logQuoted(found.externalAddress)
                            << (found.status == RouterStatus::NotConnected ? "(it says: not connected)" : "");
    // A router behind the provider's NAT or a second router: a mapping there opens nothing a
    // friend could reach. One that says "not connected" but has a public address may well work.
    if (outside == AddressKind::Private || outside == AddressKind::SharedNat
        || outside == AddressKind::Loopback || outside == AddressKind::LinkLocal
        || (found.status == RouterStatus::NotConnected && outside != AddressKind::Public)) {
        qCInfo(lcNet).noquote() << name << "failed: the router is itself behind another NAT";
        m.failure = MappingFailure::BehindAnotherNat;
        return m;
    }
    if (found.status != RouterStatus::Ok && found.status != RouterStatus::NotConnected) {
        m.failure = MappingFailure::Refused;
        return m;
    }
    if (outside != AddressKind::Public) {
        qCInfo(lcNet).noquote() << name << "failed: the router tells no outside address";
        m.failure = MappingFailure::Refused;
        m.detail = QStringLiteral("no outside address");
        return m;
    }
    // Shared by every request below: once ask() sets it to 0 it stays 0, so later ports are asked
    // for permanently at once, and the final value tells whether the grant is permanent.
    quint32 lease = mapping::kLease;
    // one request; a router that keeps only permanent mappings is asked again for one
    const auto ask = [&](quint16 publicPort, bool any) -> std::optional<RouterProtocol::Grant> {
        std::optional<RouterProtocol::Grant> g =
            any ? router.addAny(port, publicPort, lease) : router.add(port, publicPort, lease);
        // The test of the lease allows one repeat at most; a router that gives the same answer to
        // a permanent request is taken at its word.
        if (g && g->status == RouterStatus::OnlyPermanentLeases && lease != 0) {
            qCInfo(lcNet).noquote() << name << "router keeps only permanent mappings: asking for one";
            lease = 0;
            g = any ? router.addAny(port, publicPort, lease) : router.add(port, publicPort, lease);
        }
        // Port 0 in a grant means the router named none, so the one asked for is taken as granted.
        if (g && g->status == RouterStatus::Ok && g->publicPort == 0)
            g->publicPort = publicPort;
        return g;
    };

    // Dereferenced unchecked, so add() must always yield a grant; the result of addAny() may be
    // empty and is tested where it is used.
    RouterProtocol::Grant g = *ask(port, false);
    if (g.status == RouterStatus::PortTaken) {
        // a router that will not replace a mapping in place: the game's own from an earlier
        // run goes, another program's or host's stays
        const std::optional<RouterProtocol::Holder> holder = router.holder(port);
        if (holder && holder->client == m.lanAddress
            && holder->description == QLatin1String(kMappingDescription)) {
            qCInfo(lcNet).noquote() << name << "port" << port << "holds an earlier run's mapping: replacing it";
            // The outcome is not looked at: if the old mapping is still there, the repeated
            // request says PortTaken again and the search for another port follows.
            router.remove(port, port, mapping::kRemovalBound);
            g = *ask(port, false);
        }
    }
    if (g.status == RouterStatus::PortTaken) {
        qCInfo(lcNet).noquote() << name << "port" << port << "is another host's: asking for another";
        if (std::optional<RouterProtocol::Grant> any = ask(port, true))
            g = *any;
        // Only the public port moves; the local one stays. Any answer but PortTaken ends the
        // search, a refusal included. The bound stops the number wrapping round to 0: from 65534
        // only 65535 is tried.
        for (int i = 1; g.status == RouterStatus::PortTaken && i <= mapping::kOtherPorts
                        && port + i <= 65535; ++i)
            g = *ask(quint16(port + i), false);
    }

    m.detail = g.detail;
    switch (g.status) {
    case RouterStatus::Ok:
        break;
    case RouterStatus::NotConnected:
        m.failure = MappingFailure::BehindAnotherNat;
        break;
    case RouterStatus::PortTaken:
        m.failure = MappingFailure::PortTaken;
        break;
    case RouterStatus::NoRouter:
        m.failure = MappingFailure::NoRouter;
        break;
    case RouterStatus::OnlyPermanentLeases:
    case RouterStatus::Refused:
        m.failure = MappingFailure::Refused;
        break;
    }
    if (g.status != RouterStatus::Ok) {
        qCInfo(lcNet).noquote() << name << "failed to map port" << port << ":" << logQuoted(g.detail);
        return m;
    }
    // Compared with the lease asked for, since 0 is the normal answer to a permanent request.
    if (g.lease == 0 && lease != 0) {
        // a lease of no time (NAT-PMP's answer for "deleted") is no mapping
        qCInfo(lcNet).noquote() << name << "failed to map port" << port << ": granted for 0 seconds";
        m.failure = MappingFailure::Refused;
        m.detail = QStringLiteral("granted for 0 seconds");
        return m;
    }
    m.publicAddress = external;
    m.publicPort = g.publicPort;
    m.permanent = lease == 0;
    m.lease = m.permanent ? 0 : g.lease;
    m.epoch = g.epoch;
    // The worker keeps no record of a mapping reported as failed, so this one must be taken back
    // here. A wish that changes just after this test is met by the worker's next turn, which
    // removes a held port that no longer fits.
    if (wanted && !wanted()) {
        // listening stopped while the router was thinking
        router.remove(port, m.publicPort, mapping::kRemovalBound);
        qCInfo(lcNet).noquote() << name << "removed a mapping granted after listening had stopped";
        m.failure = MappingFailure::Withdrawn;
        return m;
    }
    m.failure = MappingFailure::None;
    qCInfo(lcNet).noquote() << name << "mapped" << QStringLiteral("%1:%2").arg(m.publicAddress).arg(m.publicPort)
                            << "to" << QStringLiteral("%1:%2").arg(m.lanAddress).arg(port)
                            << (m.permanent ? QStringLiteral("permanently")
                                            : QStringLiteral("for %1 s").arg(m.lease));
    return m;
}

// Returns the renewed mapping, or whatever openPort() makes of a fresh attempt, whose public port
// may differ or which may fail. secondsSinceGrant must count from the grant or renewal that gave
// held.epoch, or the restart test compares unlike spans.
PortMapping renewPort(RouterProtocol &router, const PortMapping &held, qint64 secondsSinceGrant,
                      const std::function<bool()> &wanted)
{
    const QString name = methodName(router.method());
    const RouterProtocol::Grant g =
        router.renew(held.port, held.publicPort, held.permanent ? 0 : mapping::kLease);
    if (g.status == RouterStatus::Ok && g.lease == 0 && !held.permanent) {
        qCInfo(lcNet).noquote() << name << "renewal granted for 0 seconds: mapping again";
        return openPort(router, held.port, wanted);
    }
    if (g.status == RouterStatus::Ok) {
        // Needs an epoch from both answers; without them a restart goes unnoticed here and the
        // renewal is accepted as it is.
        if (held.epoch && g.epoch && mapping::epochWentBack(*held.epoch, *g.epoch, secondsSinceGrant)) {
            // a restarted router: its outside address, and who holds which port, may be new
            qCInfo(lcNet).noquote() << name << "router has restarted (its epoch went back): mapping again";
            return openPort(router, held.port, wanted);
        }
        // The outside address is carried over, not asked for again. The epoch is replaced with
        // each renewal because the worker restarts its clock then too.
        PortMapping m = held;
        if (g.publicPort != 0)
            m.publicPort = g.publicPort;
        m.lease = held.permanent ? 0 : g.lease;
        m.epoch = g.epoch;
        qCInfo(lcNet).noquote() << name << "renewed" << QStringLiteral("%1:%2").arg(m.publicAddress).arg(m.publicPort)
                                << (m.permanent ? QStringLiteral("(permanent)")
                                                : QStringLiteral("for %1 s").arg(m.lease));
        return m;
    }
    qCInfo(lcNet).noquote() << name << "renewal failed (" << logQuoted(g.detail) << "): mapping again";
    return openPort(router, held.port, wanted);
}

} // namespace kodavci
