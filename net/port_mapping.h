// Opening the listening port in the home router: the router as one small interface per way of
// asking it (UPnP IGD, NAT-PMP, the IPv6 firewall of UPnP), and the logic of one mapping on top
// of it: find the router, judge the address it reports, ask for a lease, fall back to a permanent
// mapping or to another public port, renew, and take it back. Pure logic: the calls block, and
// the mapper (port_mapper.h) runs them on threads of their own.
#pragma once

#include <QHostAddress>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace kodavci {

// What an address is good for, seen from the internet.
enum class AddressKind {
    Public,     // reachable from anywhere: the one to pass on
    Private,    // RFC 1918 (10/8, 172.16/12, 192.168/16) or IPv6 unique local (fc00::/7)
    SharedNat,  // 100.64/10: the provider's carrier-grade NAT
    Loopback,
    LinkLocal,  // 169.254/16, fe80::/10
    Invalid,    // empty, unparsable, unspecified, multicast, or a reserved range
};
AddressKind classifyAddress(const QHostAddress &address);
AddressKind classifyAddress(const QString &address);

// A router's outside address as it must read for an IPv4 mapping: four decimal parts of 0 to
// 255 without leading zeros ("6.1", "0x6.0.0.1", "006.0.0.1" and any IPv6 form are refused).
std::optional<QHostAddress> strictIPv4(const QString &text);

// How a router answered one request, whatever the protocol's own codes.
enum class RouterStatus {
    Ok,
    NoRouter,             // nothing answered (no device found, no gateway support, silence)
    NotConnected,         // the router has no usable outside connection (UPnP 501, NAT-PMP 3)
    OnlyPermanentLeases,  // UPnP 725
    PortTaken,            // UPnP 718: the public port is another host's
    Refused,              // any other refusal
};

// The description every mapping of the game carries: constant, so that a mapping an earlier
// run left behind is recognised (and replaced).
inline constexpr const char *kMappingDescription = "Kodavci";

// The router as one protocol sees it. Every call blocks; none is made on the window thread.
class RouterProtocol {
public:
    enum class Method { Upnp, NatPmp, Pinhole };

    struct Found {
        RouterStatus status = RouterStatus::NoRouter;
        QString lanAddress;       // this machine as the router sees it: the internal client
        QString externalAddress;  // the router's outside address (for a pinhole: our own IPv6)
        QString detail;           // the protocol's own words, for the log
    };
    struct Grant {
        RouterStatus status = RouterStatus::Refused;
        quint16 publicPort = 0;
        quint32 lease = 0;              // seconds granted; 0: permanent
        std::optional<quint32> epoch;   // NAT-PMP's seconds since the router's table began
        QString detail;
    };

    virtual ~RouterProtocol() = default;
    virtual Method method() const = 0;
    virtual Found find() = 0;
    // Forwards publicPort on the router to port on lanAddress; lease 0 asks for a permanent one.
    virtual Grant add(quint16 port, quint16 publicPort, quint32 lease) = 0;
    // Lets the router choose the public port (UPnP IGDv2); nullopt when not offered.
    virtual std::optional<Grant> addAny(quint16 port, quint16 publicPort, quint32 lease)
    {
        Q_UNUSED(port) Q_UNUSED(publicPort) Q_UNUSED(lease)
        return std::nullopt;
    }
    struct Holder {
        QString client;       // the internal address the port goes to
        QString description;
    };
    // Who holds publicPort on the router; nullopt when it cannot tell.
    virtual std::optional<Holder> holder(quint16 publicPort)
    {
        Q_UNUSED(publicPort)
        return std::nullopt;
    }
    // Extends what add granted.
    virtual Grant renew(quint16 port, quint16 publicPort, quint32 lease)
    {
        return add(port, publicPort, lease);
    }
    // One exchange, given up after about `bound`; true when the router confirmed it.
    virtual bool remove(quint16 port, quint16 publicPort, std::chrono::milliseconds bound) = 0;
};

QString methodName(RouterProtocol::Method method);

// Why a mapping is not there.
enum class MappingFailure {
    None,
    NoRouter,
    BehindAnotherNat,  // the router's own outside address is private or shared, or it says so
    PortTaken,         // the port and the others tried are other hosts'
    Refused,
    Withdrawn,         // granted after listening had stopped, and taken back at once
};

struct PortMapping {
    RouterProtocol::Method method = RouterProtocol::Method::Upnp;
    MappingFailure failure = MappingFailure::NoRouter;
    QString lanAddress;
    QString publicAddress;  // only ever a Public address
    quint16 port = 0;       // the listening port
    quint16 publicPort = 0;
    quint32 lease = 0;      // seconds granted; 0 with permanent
    bool permanent = false; // the router keeps only permanent mappings: removed explicitly
    std::optional<quint32> epoch;
    QString detail;

    bool ok() const { return failure == MappingFailure::None; }
    bool operator==(const PortMapping &) const = default;
};

namespace mapping {
// The lease asked for.
constexpr quint32 kLease = 3600;
// How many public ports after the listening one are tried when it is taken and the router
// cannot choose one itself.
constexpr int kOtherPorts = 8;
// A permanent mapping is checked again this often.
constexpr std::chrono::seconds kPermanentCheck{30 * 60};
// A mapping the router lost and refused again is asked for again this often.
constexpr std::chrono::seconds kRetryAfterLoss{60};
// The removal at stop and at Quit is one exchange given up after this.
constexpr std::chrono::milliseconds kRemovalBound{1000};

// When the mapping is renewed: at half the granted time (never sooner than a second);
// a permanent one is checked every half hour.
std::chrono::milliseconds renewalDelay(const PortMapping &mapping);
// NAT-PMP: the router lost its table (restarted) when its epoch did not advance with the
// time between two answers (RFC 6886 3.6: less than 7/8 of it, with 2 s of slack).
bool epochWentBack(quint32 previous, quint32 now, qint64 secondsBetween);
} // namespace mapping

// Finds the router and maps port, as described above. `wanted` is asked after a grant: when it
// says no (listening stopped meanwhile) the grant is taken back at once and the result is
// Withdrawn.
PortMapping openPort(RouterProtocol &router, quint16 port, const std::function<bool()> &wanted);

// Renews a held mapping; when the renewal fails, or the router shows it has forgotten its
// table, the port is mapped again from the start. secondsSinceGrant: since `held` was granted.
PortMapping renewPort(RouterProtocol &router, const PortMapping &held, qint64 secondsSinceGrant,
                      const std::function<bool()> &wanted);

} // namespace kodavci
