/*
 * Asks the default gateway over NAT-PMP for its outside address and for TCP port mappings, with a
 * time bound on each exchange. find opens the library handle, and add and remove reuse it, so both
 * give up at once until a find has opened it. A request is sent first, then exchange waits for the
 * answer; find and add turn the resulting code into a status and a log text. Without
 * KODAVCI_HAVE_NATPMP only a factory that returns null is built.
 */
#include "net/router_protocols.h"

#ifdef KODAVCI_HAVE_NATPMP

#define ENABLE_STRNATPMPERR // or strnatpmperr is not declared
#include <natpmp.h>

#include <QHostAddress>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace kodavci {

namespace {

using Clock = std::chrono::steady_clock;

// The library resends a request for about two minutes; the game gives up far sooner.
constexpr std::chrono::milliseconds kFindBound{6000};
constexpr std::chrono::milliseconds kRequestBound{4000};

class NatPmpRouter final : public RouterProtocol {
public:
    ~NatPmpRouter() override { close(); }

    Method method() const override { return Method::NatPmp; }

    Found find() override
    {
        // A repeated find starts over: the previous handle is closed first, or its socket would
        // stay open when initnatpmp fills m_natpmp again.
        close();
        Found f;
        if (const int r = initnatpmp(&m_natpmp, 0, 0); r < 0) {
            f.detail = errorText(r);
            return f;
        }
        m_open = true;
        f.lanAddress = ownAddressTowards(m_natpmp.gateway);
        natpmpresp_t response{};
        int r = sendpublicaddressrequest(&m_natpmp);
        // A send returns a positive byte count, or a negative error. The count is replaced by the
        // result of exchange, so r is 0 below only after a real answer, and a failed send keeps
        // its own code for status and errorText.
        if (r >= 0)
            r = exchange(response, kFindBound);
        f.detail = errorText(r);
        if (r == 0) {
            f.status = RouterStatus::Ok;
            // The library delivers the address in network byte order and QHostAddress takes host
            // order; without ntohl the four bytes would come out reversed on a little-endian
            // machine.
            f.externalAddress = QHostAddress(ntohl(response.pnu.publicaddress.addr.s_addr)).toString();
            m_epoch = response.epoch;
        } else {
            f.status = status(r);
        }
        return f;
    }

    Grant add(quint16 port, quint16 publicPort, quint32 lease) override
    {
        Grant g;
        if (!m_open || lease == 0) { // lifetime 0 would delete
            g.detail = QStringLiteral("no NAT-PMP gateway");
            return g;
        }
        natpmpresp_t response{};
        int r = sendnewportmappingrequest(&m_natpmp, NATPMP_PROTOCOL_TCP, port, publicPort, lease);
        if (r >= 0)
            r = exchange(response, kRequestBound);
        g.detail = errorText(r);
        if (r != 0) {
            g.status = status(r);
            return g;
        }
        g.status = RouterStatus::Ok;
        // the router may well grant another public port, and a shorter lease
        g.publicPort = response.pnu.newportmapping.mappedpublicport;
        g.lease = response.pnu.newportmapping.lifetime;
        g.epoch = response.epoch;
        return g;
    }

    bool remove(quint16 port, quint16, std::chrono::milliseconds bound) override
    {
        if (!m_open)
            return false;
        natpmpresp_t response{};
        // In NAT-PMP a lifetime of 0 deletes the mapping of the internal port, and the public port
        // is then sent as 0. That is why the caller's public port is not used.
        int r = sendnewportmappingrequest(&m_natpmp, NATPMP_PROTOCOL_TCP, port, 0, 0);
        if (r >= 0)
            r = exchange(response, bound);
        return r == 0;
    }

private:
    // One request's answer, or NATPMP_TRYAGAIN when none came within the bound.
    int exchange(natpmpresp_t &response, std::chrono::milliseconds bound)
    {
        // Fixed once, before the loop: resends by the library do not extend the wait.
        const auto deadline = Clock::now() + bound;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return NATPMP_TRYAGAIN;
            timeval tv{};
            if (getnatpmprequesttimeout(&m_natpmp, &tv) < 0) {
                tv.tv_sec = 0;
                tv.tv_usec = 250000;
            }
            // Sleeps until the library's next resend is due or the bound ends, whichever is
            // sooner. With 1.5 s to the resend and 0.4 s left, wait is 400000, which is split into
            // 0 s and 400000 µs because tv_usec must stay below a million.
            const std::int64_t wait = std::min<std::int64_t>(qint64(tv.tv_sec) * 1000000 + tv.tv_usec, left.count());
            tv.tv_sec = wait / 1000000;
            tv.tv_usec = wait % 1000000;
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(m_natpmp.s, &fds);
            select(m_natpmp.s + 1, &fds, nullptr, nullptr, &tv);
            // Called after a timeout of select as well as after data, since this call also does
            // the resending. It says NATPMP_TRYAGAIN while there is no answer yet; any other code
            // ends the exchange.
            const int r = readnatpmpresponseorretry(&m_natpmp, &response);
            if (r != NATPMP_TRYAGAIN)
                return r;
        }
    }

    static RouterStatus status(int r)
    {
        switch (r) {
        case NATPMP_ERR_NETWORKFAILURE: // result 3: the router itself has no outside connection
            return RouterStatus::NotConnected;
        case NATPMP_TRYAGAIN: // no answer within the bound
        case NATPMP_ERR_NOGATEWAYSUPPORT:
        case NATPMP_ERR_CANNOTGETGATEWAY:
        case NATPMP_ERR_RECVFROM:
        case NATPMP_ERR_CONNECTERR:
        case NATPMP_ERR_SOCKETERROR:
        case NATPMP_ERR_SENDERR:
        case NATPMP_ERR_UNSUPPORTEDVERSION:
            return RouterStatus::NoRouter;
        // The router did answer, but declined, for example because it is not authorised or has no
        // resources left.
        default:
            return RouterStatus::Refused;
        }
    }

    static QString errorText(int r)
    {
        if (r == 0)
            return {};
        if (r == NATPMP_TRYAGAIN)
            return QStringLiteral("NAT-PMP: no answer");
        return QStringLiteral("NAT-PMP %1 (%2)").arg(r).arg(QString::fromLatin1(strnatpmperr(r)));
    }

    // The address of this machine on the way to the gateway: what the router maps to.
    static QString ownAddressTowards(in_addr_t gateway)
    {
        // Connecting a UDP socket sends nothing; it only makes the system choose a route, and
        // getsockname then tells the local address of that route. A failure at any step gives an
        // empty string.
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (s < 0)
            return {};
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(NATPMP_PORT);
        to.sin_addr.s_addr = gateway;
        QString text;
        sockaddr_in own{};
        socklen_t length = sizeof own;
        if (::connect(s, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0
            && ::getsockname(s, reinterpret_cast<sockaddr *>(&own), &length) == 0)
            text = QHostAddress(ntohl(own.sin_addr.s_addr)).toString();
        ::close(s);
        return text;
    }

    void close()
    {
        if (m_open)
            closenatpmp(&m_natpmp);
        m_open = false;
    }

    natpmp_t m_natpmp{};
    // True only between a successful initnatpmp and close, so closenatpmp is called once for each
    // opened handle.
    bool m_open = false;
    quint32 m_epoch = 0;
};

} // namespace

std::unique_ptr<RouterProtocol> makeNatPmpRouter()
{
    return std::make_unique<NatPmpRouter>();
}

} // namespace kodavci

#else

namespace kodavci {
std::unique_ptr<RouterProtocol> makeNatPmpRouter()
{
    return nullptr;
}
} // namespace kodavci

#endif
