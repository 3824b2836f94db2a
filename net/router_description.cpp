/*
 * Decides which device that answered a UPnP search may be treated as the router, and reads its
 * description with a small HTTP client of its own. The default gateways come from the kernel's
 * route tables; deviceRefusal holds a description URL against them, fetchDescription reads it
 * under a size cap and a deadline, and controlRefusal checks the control URL and service type
 * found inside. Callers keep that order, since fetchDescription itself does not look at the
 * gateways. Nothing is kept between calls; refusals and fetch errors come back as text, and an
 * empty text means no objection.
 */
#include "net/router_description.h"

#include <QFile>
#include <QUrl>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace kodavci::upnp {

namespace {

using Clock = std::chrono::steady_clock;

// The host of a URL as an address; null when it is a name or nothing.
QHostAddress hostOf(const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid())
        return {};
    QHostAddress a;
    if (!a.setAddress(u.host()))
        return {};
    // The interface is dropped here because the callers only compare hosts; fetchDescription gets
    // it separately as scopeId.
    a.setScopeId(QString());
    return a;
}

bool sameAddress(QHostAddress a, QHostAddress b)
{
    for (QHostAddress *x : {&a, &b}) {
        bool v4 = false;
        const quint32 value = x->toIPv4Address(&v4);
        if (v4)
            *x = QHostAddress(value);
        x->setScopeId(QString());
    }
    return a == b;
}

// Reads 1 MiB at most. A file that cannot be opened gives an empty array, which parses to no
// gateways, and with no gateways deviceRefusal turns every device down.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(1 << 20);
}

// Rounds down to whole milliseconds, so the last fraction of one already counts as expired. The
// upper clamp keeps the value within poll's int; waitFor simply goes round again when a deadline
// is further off than a minute.
int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::clamp<qint64>(left.count(), 0, 60000));
}

// Waits for events on s until the deadline; false when it passed first.
bool waitFor(int s, short events, Clock::time_point deadline)
{
    // The time left is worked out anew in each round, so a signal (EINTR) or a poll that ran out
    // cannot stretch the wait beyond the deadline.
    for (;;) {
        const int left = msLeft(deadline);
        if (left <= 0)
            return false;
        pollfd p{s, events, 0};
        const int r = ::poll(&p, 1, left);
        // poll also reports an error or a hang-up this way; the getsockopt, send or recv that
        // follows finds out which it was.
        if (r > 0)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
    }
}

// Owns the descriptor, so that each early return of fetchDescription closes it. It must not be
// copied: both copies would close the same descriptor.
struct Socket {
    int fd = -1;
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The body of a complete HTTP/1.x answer, or an error.
bool parseResponse(const QByteArray &response, bool complete, QByteArray &body, QString &error)
{
    const qsizetype end = response.indexOf("\r\n\r\n");
    if (end < 0) {
        error = QStringLiteral("no complete answer");
        return false;
    }
    const QList<QByteArray> lines = response.left(end).split('\n');
    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    // Only 200 passes. A redirect is therefore an error and not followed, which keeps the read at
    // the address that was checked.
    if (status.size() < 2 || !status.at(0).startsWith("HTTP/1.") || status.at(1) != "200") {
        error = QStringLiteral("the answer is not 200 OK");
        return false;
    }
    qsizetype length = -1;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            length = value.toLongLong(&ok);
            // A length that is no number or is negative counts as not given; the body then runs to
            // the end of the connection.
            if (!ok || length < 0)
                length = -1;
        } else if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
            chunked = true;
        }
    }
    const QByteArray raw = response.mid(end + 4);
    // Chunked coding takes precedence over a length. For "4\r\nWiki\r\n0\r\n" the first size line
    // ends at 1, four bytes are taken from 3, and the next size line starts at 1 + 2 + 4 + 2 = 9;
    // its size 0 ends the body. Trailers after it are not read.
    if (chunked) {
        body.clear();
        qsizetype at = 0;
        for (;;) {
            const qsizetype eol = raw.indexOf("\r\n", at);
            if (eol < 0)
                break;
            bool ok = false;
            const qsizetype size = raw.mid(at, eol - at).split(';').value(0).trimmed().toLongLong(&ok, 16);
            // A size beyond the data at hand cannot be complete, and refusing it here keeps the
            // sum below from overflowing on a huge hexadecimal number.
            if (!ok || size < 0 || size > raw.size())
                break;
            if (size == 0)
                return true;
            if (eol + 2 + size + 2 > raw.size())
                break;
            body += raw.mid(eol + 2, size);
            at = eol + 2 + size + 2;
        }
        error = QStringLiteral("the answer ended inside a chunk");
        return false;
    }
    // Bytes beyond the announced length are left out of the body.
    if (length >= 0) {
        if (raw.size() < length) {
            error = QStringLiteral("the answer ended early");
            return false;
        }
        body = raw.left(length);
        return true;
    }
    // With neither a length nor chunks, only the closed connection marks the end, so such an
    // answer is accepted only when the caller says that everything was read.
    if (!complete) {
        error = QStringLiteral("no complete answer");
        return false;
    }
    body = raw;
    return true;
}

// Whether the answer so far is all there is: its announced length read, or its headers
// already say it is not the description.
bool looksComplete(const QByteArray &response)
{
    QByteArray body;
    QString error;
    if (parseResponse(response, false, body, error))
        return true;
    // This compares the very text parseResponse sets; if the wording changes there, it must change
    // here, or a refusal is read on until the connection closes, the cap or the deadline.
    return error == QLatin1String("the answer is not 200 OK");
}

} // namespace

QList<QHostAddress> parseDefaultGateways(const QByteArray &ipv4Routes, const QByteArray &ipv6Routes)
{
    QList<QHostAddress> out;
    // Iface Destination Gateway Flags ...: hexadecimal, in the machine's byte order
    const QList<QByteArray> v4 = ipv4Routes.split('\n');
    // Starts at 1 to skip the table's heading line.
    for (qsizetype i = 1; i < v4.size(); ++i) {
        const QList<QByteArray> f = v4.at(i).simplified().split(' ');
        if (f.size() < 4 || f.at(1) != "00000000")
            continue;
        bool ok = false;
        const quint32 gateway = f.at(2).toUInt(&ok, 16);
        const uint flags = f.at(3).toUInt(nullptr, 16);
        if (!ok || gateway == 0 || !(flags & 0x2))  // RTF_GATEWAY
            continue;
        const QHostAddress a(ntohl(gateway));
        if (!out.contains(a))
            out << a;
    }
    // destination, its prefix length, source, its prefix length, next hop, ...
    for (const QByteArray &line : ipv6Routes.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // All 32 digits zero with prefix length 00 is the default route; the field at 9 read below
        // is the interface name.
        if (f.size() < 10 || f.at(0) != QByteArray(32, '0') || f.at(1) != "00")
            continue;
        const QByteArray hop = QByteArray::fromHex(f.at(4));
        if (hop.size() != 16 || hop == QByteArray(16, '\0'))
            continue;
        Q_IPV6ADDR bytes;
        std::memcpy(bytes.c, hop.constData(), 16);
        QHostAddress a(bytes);
        // A link-local next hop means nothing without its interface, so the name is kept as its
        // scope.
        if (a.isLinkLocal())
            a.setScopeId(QString::fromLatin1(f.at(9)));
        if (!out.contains(a))
            out << a;
    }
    return out;
}

QList<QHostAddress> defaultGateways()
{
    return parseDefaultGateways(readFile(QStringLiteral("/proc/net/route")),
                                readFile(QStringLiteral("/proc/net/ipv6_route")));
}

// The gateway comparison looks at the address alone, so the port and path of the description are
// free. An empty gateway list refuses everything.
QString deviceRefusal(const QString &descUrl, const QList<QHostAddress> &gateways)
{
    const QHostAddress host = hostOf(descUrl);
    if (host.isNull())
        return QStringLiteral("its description is not at an address");
    if (QUrl(descUrl).scheme() != QLatin1String("http"))
        return QStringLiteral("its description is not plain http");
    const bool gateway = std::any_of(gateways.cbegin(), gateways.cend(),
                                     [&](const QHostAddress &g) { return sameAddress(g, host); });
    if (!gateway)
        return QStringLiteral("it is not the default gateway");
    return {};
}

// Judges what the device wrote about itself, which later goes into requests. The control URL may
// use another port or path than the description, but not another host.
QString controlRefusal(const QString &descUrl, const QString &controlUrl, const QString &serviceType)
{
    if (serviceType.isEmpty())
        return QStringLiteral("it offers no such service");
    // The service type ends up in a header line of the request, so spaces, line breaks and
    // anything outside printable ASCII are refused.
    const bool clean = std::all_of(serviceType.cbegin(), serviceType.cend(), [](QChar c) {
        return c.unicode() > 0x20 && c.unicode() < 0x7f;
    });
    if (!clean)
        return QStringLiteral("its service type holds control characters");
    const QHostAddress device = hostOf(descUrl);
    const QHostAddress control = hostOf(controlUrl);
    if (control.isNull() || QUrl(controlUrl).scheme() != QLatin1String("http"))
        return QStringLiteral("its control URL is not plain http at an address");
    if (!sameAddress(device, control))
        return QStringLiteral("its control URL is on another host");
    const bool urlClean = std::all_of(controlUrl.cbegin(), controlUrl.cend(), [](QChar c) {
        return c.unicode() > 0x20 && c.unicode() < 0x7f;
    });
    if (!urlClean)
        return QStringLiteral("its control URL holds control characters");
    return {};
}

Fetched fetchDescription(const QString &url, unsigned int scopeId, qsizetype cap,
                         std::chrono::steady_clock::time_point deadline)
{
    Fetched f;
    const QUrl u(url, QUrl::StrictMode);
    QHostAddress address;
    // setAddress takes no host names, so no name lookup happens and the connection goes to the
    // address that was checked.
    if (!u.isValid() || u.scheme() != QLatin1String("http") || !address.setAddress(u.host())) {
        f.error = QStringLiteral("not an http URL at an address");
        return f;
    }
    const quint16 port = quint16(u.port(80));
    sockaddr_storage to{};
    socklen_t toLength = 0;
    bool v4 = false;
    const quint32 a4 = address.toIPv4Address(&v4);
    if (v4) {
        auto *sin = reinterpret_cast<sockaddr_in *>(&to);
        sin->sin_family = AF_INET;
        sin->sin_port = htons(port);
        sin->sin_addr.s_addr = htonl(a4);
        toLength = sizeof(sockaddr_in);
    } else {
        auto *sin6 = reinterpret_cast<sockaddr_in6 *>(&to);
        sin6->sin6_family = AF_INET6;
        sin6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&sin6->sin6_addr, bytes.c, 16);
        sin6->sin6_scope_id = scopeId;
        // The caller's interface number wins; only without one is the name in the URL looked up.
        if (scopeId == 0 && !address.scopeId().isEmpty())
            sin6->sin6_scope_id = if_nametoindex(address.scopeId().toLatin1().constData());
        toLength = sizeof(sockaddr_in6);
    }
    Socket s;
    s.fd = ::socket(to.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s.fd < 0) {
        f.error = QStringLiteral("no socket");
        return f;
    }
    // The socket does not block, so EINPROGRESS is the normal answer here, and the deadline covers
    // connecting too.
    if (::connect(s.fd, reinterpret_cast<sockaddr *>(&to), toLength) != 0 && errno != EINPROGRESS) {
        f.error = QStringLiteral("cannot connect");
        return f;
    }
    if (!waitFor(s.fd, POLLOUT, deadline)) {
        f.error = QStringLiteral("no connection in time");
        return f;
    }
    // Becoming writable only means that the attempt has ended; SO_ERROR tells whether it
    // succeeded.
    int soError = 0;
    socklen_t soLength = sizeof soError;
    if (::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &soError, &soLength) != 0 || soError != 0) {
        f.error = QStringLiteral("cannot connect");
        return f;
    }
    // The kernel chose this source address for the route to the device, so it is the address the
    // router can forward to. If the query fails, localAddress stays empty and the read goes on.
    sockaddr_storage own{};
    socklen_t ownLength = sizeof own;
    if (::getsockname(s.fd, reinterpret_cast<sockaddr *>(&own), &ownLength) == 0) {
        QHostAddress local(reinterpret_cast<sockaddr *>(&own));
        local.setScopeId(QString());
        f.localAddress = local.toString();
    }

    // Fully encoded parts keep spaces and line breaks as percent codes, so the request line and
    // the Host header stay one line each.
    const QByteArray hostHeader = u.authority(QUrl::FullyEncoded).toLatin1();
    QByteArray path = u.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (u.hasQuery())
        path += '?' + u.query(QUrl::FullyEncoded).toLatin1();
    const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: " + hostHeader
                               + "\r\nConnection: close\r\n\r\n";
    qsizetype sent = 0;
    while (sent < request.size()) {
        if (!waitFor(s.fd, POLLOUT, deadline)) {
            f.error = QStringLiteral("the request was not taken in time");
            return f;
        }
        // send may take only a part, so the loop goes on from sent. MSG_NOSIGNAL turns a
        // connection closed by the peer into an error instead of a SIGPIPE that would end the
        // process.
        const ssize_t n = ::send(s.fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            f.error = QStringLiteral("the request could not be sent");
            return f;
        }
        if (n > 0)
            sent += n;
    }

    // headers and body together stay under the cap: the headers are a few hundred bytes
    QByteArray response;
    char buffer[4096];
    for (;;) {
        if (!waitFor(s.fd, POLLIN, deadline)) {
            f.error = QStringLiteral("the description did not come in time");
            return f;
        }
        const ssize_t n = ::recv(s.fd, buffer, sizeof buffer, 0);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            f.error = QStringLiteral("the connection failed");
            return f;
        }
        if (n == 0)
            break;
        // Checked before appending: with a cap of 32768 and 30000 bytes held, 4096 more are
        // refused, while exactly 32768 in all still pass.
        if (response.size() + n > cap) {
            f.error = QStringLiteral("the description is larger than %1 bytes").arg(cap);
            return f;
        }
        response.append(buffer, n);
        // Stops as soon as the answer is whole, for a device that keeps the connection open
        // despite "Connection: close".
        if (looksComplete(response))
            break;
    }
    // A chunked answer that breaks off may have filled part of the body, so it is emptied on
    // error.
    if (!parseResponse(response, true, f.body, f.error))
        f.body.clear();
    return f;
}

} // namespace kodavci::upnp
