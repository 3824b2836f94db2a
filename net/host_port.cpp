/*
 * Splits typed text into a host and a port and joins the two again. Brackets are tried first;
 * otherwise the number of colons decides: none is a bare host, one divides host from port, more
 * must be an IPv6 address. Host names are neither looked up nor checked.
 */
#include "net/host_port.h"

#include <QHostAddress>

namespace kodavci {

namespace {

std::optional<quint16> portOf(QStringView text)
{
    // Five digits at most keep toInt clear of overflow: "99999" converts and then fails the range
    // check, while "00080" gives 80.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    // toInt alone would also take "+80" or " 80".
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int port = text.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return static_cast<quint16>(port);
}

bool isIpv6(const QString &text)
{
    QHostAddress address;
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv6Protocol;
}

} // namespace

std::optional<HostPort> parseHostPort(const QString &text, quint16 defaultPort)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close < 0)
            return std::nullopt;
        const QString host = t.mid(1, close - 1);
        if (!isIpv6(host))
            return std::nullopt;
        const QStringView rest = QStringView(t).mid(close + 1);
        if (rest.isEmpty())
            return HostPort{host, defaultPort};
        if (!rest.startsWith(QLatin1Char(':')))
            return std::nullopt;
        const std::optional<quint16> port = portOf(rest.mid(1));
        if (!port)
            return std::nullopt;
        return HostPort{host, *port};
    }
    const qsizetype colons = t.count(QLatin1Char(':'));
    if (colons == 0)
        return HostPort{t, defaultPort};
    // The last group is never split off as a port: "::1:7000" is one whole address and gets
    // defaultPort.
    if (colons > 1)
        return isIpv6(t) ? std::optional<HostPort>(HostPort{t, defaultPort}) : std::nullopt;
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    const QString host = t.left(colon);
    const std::optional<quint16> port = portOf(QStringView(t).mid(colon + 1));
    if (host.isEmpty() || !port)
        return std::nullopt;
    return HostPort{host, *port};
}

QString formatHostPort(const HostPort &address, quint16 defaultPort)
{
    if (address.port == defaultPort)
        return address.host;
    // Without brackets the port would read back as one more group of the address.
    if (address.host.contains(QLatin1Char(':')))
        return QStringLiteral("[%1]:%2").arg(address.host).arg(address.port);
    return QStringLiteral("%1:%2").arg(address.host).arg(address.port);
}

} // namespace kodavci
