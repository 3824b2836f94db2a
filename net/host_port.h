// What the player types into Connect: a host and an optional port.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace kodavci {

struct HostPort {
    QString host;   // a name, dotted IPv4, or IPv6 without brackets (a zone as "%eth0" kept)
    quint16 port = 0;
    friend bool operator==(const HostPort &, const HostPort &) = default;
};

// "host", "host:port", "1.2.3.4:port", "[v6]:port", "[v6]" and a bare IPv6 address; the
// port is defaultPort when none is given. Nothing for an empty host, a port that is not a
// number from 1 to 65535, or brackets around something that is not an IPv6 address.
std::optional<HostPort> parseHostPort(const QString &text, quint16 defaultPort);

// The form parseHostPort reads back: IPv6 in brackets when a port follows, the port left
// out when it is defaultPort.
QString formatHostPort(const HostPort &address, quint16 defaultPort);

} // namespace kodavci
