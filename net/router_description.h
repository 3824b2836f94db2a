// What the UPnP search may take from the network before it speaks to a device: the default
// gateways (only the router is asked), a bounded read of a device's description (a few KiB,
// within a deadline), and the checks of what the description says (its control URL on the
// device's own host, a service type that cannot forge a header).
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <chrono>

namespace kodavci::upnp {

// A device description is a few KiB; anything much larger is not a router's.
constexpr qsizetype kDescriptionCap = 32 * 1024;
// The descriptions of the search's answers are read within this, or the search found nothing.
constexpr std::chrono::milliseconds kDescriptionDeadline{4000};

// The next hops of this machine's default routes, from the kernel's route tables (Linux's
// /proc/net/route and /proc/net/ipv6_route texts).
QList<QHostAddress> parseDefaultGateways(const QByteArray &ipv4Routes, const QByteArray &ipv6Routes);
QList<QHostAddress> defaultGateways();

// Why a device cannot be the router; empty when it may be. descUrl: where its description is
// (it must be on a default gateway); controlUrl and serviceType: what the description says.
QString deviceRefusal(const QString &descUrl, const QList<QHostAddress> &gateways);
QString controlRefusal(const QString &descUrl, const QString &controlUrl, const QString &serviceType);

struct Fetched {
    QByteArray body;
    QString localAddress;  // this machine's address towards the device
    QString error;         // empty when body is the description
};
// GET url (plain http to an address, never a name) with at most cap bytes read and nothing
// after deadline. scopeId: the interface of a link-local IPv6 address.
Fetched fetchDescription(const QString &url, unsigned int scopeId, qsizetype cap,
                         std::chrono::steady_clock::time_point deadline);

} // namespace kodavci::upnp
