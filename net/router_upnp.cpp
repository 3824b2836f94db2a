/*
 * Speaks to the router through miniupnpc, either for IPv4 port mappings or for IPv6 firewall
 * pinholes, as chosen at construction. find() searches the network, lets chooseDevice pick and
 * check the gateway's device, and keeps its URLs, service data and this machine's address; the
 * other requests are sent with what it kept, so it must have found a device first. Results pass
 * through grant(), which turns UPnP codes into RouterStatus. Without the library, only a factory
 * that returns null is built.
 */
#include "net/router_protocols.h"

#ifdef KODAVCI_HAVE_MINIUPNPC

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>

#include "match/display_text.h"
#include "net/log.h"
#include "net/router_description.h"

#include <QNetworkInterface>
#include <algorithm>
#include <cstring>
#include <string>

namespace kodavci {

namespace {

// How long the search listens for answers (miniupnpc asks each kind of device in turn).
constexpr int kSearchDelayMs = 2000;

// Owns the strings inside m_urls, which miniupnpc allocates; m_haveUrls says whether there are any
// to free. A copy of the object would free them twice.
class UpnpRouter final : public RouterProtocol {
public:
    explicit UpnpRouter(bool pinhole) : m_pinhole(pinhole) {}
    // Frees memory only. A mapping stays on the router until remove() is called or its lease runs
    // out.
    ~UpnpRouter() override { release(); }

    Method method() const override { return m_pinhole ? Method::Pinhole : Method::Upnp; }

    Found find() override
    {
        // A repeated search starts clean, so a failed one does not leave the URLs of an earlier
        // device in use.
        release();
        Found f;
        if (m_pinhole && !hasGlobalIPv6()) {
            // no address a pinhole could open: no search (it would take 8 s and find nothing)
            f.detail = QStringLiteral("this machine has no global IPv6 address");
            return f;
        }
        int error = 0;
        // The 1 or 0 selects an IPv6 or an IPv4 search.
        UPNPDev *devices = upnpDiscover(kSearchDelayMs, nullptr, nullptr, UPNP_LOCAL_PORT_ANY,
                                        m_pinhole ? 1 : 0, 2, &error);
        if (!devices) {
            f.detail = QStringLiteral("no UPnP device answered the search (%1)").arg(error);
            return f;
        }
        const int igd = chooseDevice(devices, f.detail);
        // The list can go already: the URLs were built as strings of their own, and the service
        // data was copied into m_data.
        freeUPNPDevlist(devices);
        if (igd == 0)
            return f;
        f.lanAddress = QString::fromStdString(m_lan);
        if (m_pinhole) {
            if (!m_urls.controlURL_6FC || !m_data.IPv6FC.controlurl[0]) {
                f.detail = QStringLiteral("the router has no IPv6 firewall service");
                return f;
            }
            int enabled = 0;
            int inboundAllowed = 0;
            const int r = UPNP_GetFirewallStatus(m_urls.controlURL_6FC, m_data.IPv6FC.servicetype,
                                                 &enabled, &inboundAllowed);
            // Only a clear no counts. A router that fails this query is still taken as Ok, and the
            // attempt to open the pinhole decides.
            if (r == UPNPCOMMAND_SUCCESS && enabled && !inboundAllowed) {
                f.status = RouterStatus::Refused;
                f.detail = QStringLiteral("the router's IPv6 firewall allows no pinholes");
                return f;
            }
            // no NAT: the pinhole opens this very address
            f.externalAddress = f.lanAddress;
            f.status = RouterStatus::Ok;
            return f;
        }
        char external[64] = {};
        const int r = UPNP_GetExternalIPAddress(m_urls.controlURL, m_data.first.servicetype, external);
        if (r == UPNPCOMMAND_SUCCESS)
            f.externalAddress = QString::fromLatin1(external);
        else
            f.detail = errorText(r);
        // The status follows from the connection alone. When the address query fails on a
        // connected router, the result is Ok with an empty externalAddress and the error in
        // detail, so the address has to be judged separately.
        f.status = igd == 1 ? RouterStatus::Ok : RouterStatus::NotConnected;
        return f;
    }

    Grant add(quint16 port, quint16 publicPort, quint32 lease) override
    {
        if (m_pinhole)
            return addPinhole(port, lease);
        const std::string ext = std::to_string(publicPort);
        const std::string in = std::to_string(port);
        const std::string duration = std::to_string(lease);
        const int r = UPNP_AddPortMapping(m_urls.controlURL, m_data.first.servicetype, ext.c_str(),
                                          in.c_str(), m_lan.c_str(), kMappingDescription, "TCP",
                                          nullptr, duration.c_str());
        return grant(r, publicPort, lease);
    }

    std::optional<Grant> addAny(quint16 port, quint16 publicPort, quint32 lease) override
    {
        // AddAnyPortMapping is IGD version 2 only
        if (m_pinhole || !std::strstr(m_data.first.servicetype, "WANIPConnection:2"))
            return std::nullopt;
        const std::string ext = std::to_string(publicPort);
        const std::string in = std::to_string(port);
        const std::string duration = std::to_string(lease);
        char reserved[16] = {};
        const int r = UPNP_AddAnyPortMapping(m_urls.controlURL, m_data.first.servicetype, ext.c_str(),
                                             in.c_str(), m_lan.c_str(), kMappingDescription, "TCP",
                                             nullptr, duration.c_str(), reserved);
        Grant g = grant(r, publicPort, lease);
        // The router may have picked another port than the one asked for: asked for 5000 it may
        // reserve 5001, and that is the port to pass on and to remove later. grant() had filled in
        // the requested one.
        if (g.status == RouterStatus::Ok)
            g.publicPort = quint16(std::atoi(reserved));
        return g;
    }

    std::optional<Holder> holder(quint16 publicPort) override
    {
        if (m_pinhole || !m_haveUrls)
            return std::nullopt;
        const std::string ext = std::to_string(publicPort);
        char client[64] = {};
        char inPort[8] = {};
        char desc[96] = {};
        char enabled[8] = {};
        char lease[24] = {};
        // Any failure gives nullopt, whether the port is free or the router did not answer, so
        // nullopt does not mean that the port is free.
        if (UPNP_GetSpecificPortMappingEntry(m_urls.controlURL, m_data.first.servicetype, ext.c_str(), "TCP",
                                             nullptr, client, inPort, desc, enabled, lease)
            != UPNPCOMMAND_SUCCESS)
            return std::nullopt;
        return Holder{QString::fromLatin1(client), QString::fromUtf8(desc)};
    }

    Grant renew(quint16 port, quint16 publicPort, quint32 lease) override
    {
        if (!m_pinhole)
            return add(port, publicPort, lease);
        const std::string duration = std::to_string(lease);
        // A pinhole is extended by the id addPinhole stored, not by its port; an IPv4 mapping is
        // renewed by adding it again.
        const int r = UPNP_UpdatePinhole(m_urls.controlURL_6FC, m_data.IPv6FC.servicetype,
                                         m_pinholeId.c_str(), duration.c_str());
        return grant(r, port, lease);
    }

    // miniupnpc bounds each HTTP exchange by its own socket timeouts; the window thread never
    // waits for more than the bound (the mapper gives up on it).
    bool remove(quint16 port, quint16 publicPort, std::chrono::milliseconds) override
    {
        Q_UNUSED(port)
        if (!m_haveUrls)
            return false;
        if (m_pinhole) {
            if (m_pinholeId.empty())
                return false;
            const int r = UPNP_DeletePinhole(m_urls.controlURL_6FC, m_data.IPv6FC.servicetype,
                                             m_pinholeId.c_str());
            // The id is dropped whatever the router answered, so a second call returns false
            // without a request.
            m_pinholeId.clear();
            return r == UPNPCOMMAND_SUCCESS;
        }
        const std::string ext = std::to_string(publicPort);
        return UPNP_DeletePortMapping(m_urls.controlURL, m_data.first.servicetype, ext.c_str(), "TCP",
                                      nullptr) == UPNPCOMMAND_SUCCESS;
    }

private:
    // Of the search's answers, the default gateway's device, its description read by our own
    // bounded reader and its URLs checked, as m_urls and m_data: 1 connected, 2 not
    // connected, 0 none (why in detail). miniupnpc's own choice would read any answer's
    // description whole, from any host, and send its requests wherever that points.
    int chooseDevice(UPNPDev *devices, QString &detail)
    {
        const QList<QHostAddress> gateways = upnp::defaultGateways();
        // One deadline for all devices together: if the first description takes 3 s, the next has
        // 1 s left.
        const auto deadline = std::chrono::steady_clock::now() + upnp::kDescriptionDeadline;
        detail = QStringLiteral("no UPnP device of the default gateway answered the search");
        for (UPNPDev *dev = devices; dev; dev = dev->pNext) {
            const QString descUrl = QString::fromLatin1(dev->descURL);
            if (const QString why = upnp::deviceRefusal(descUrl, gateways); !why.isEmpty()) {
                qCInfo(lcNet).noquote() << methodName(method()) << "passed over the device at"
                                        << logQuoted(descUrl) << ":" << why;
                continue;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                detail = QStringLiteral("the router's description did not come in time");
                return 0;
            }
            const upnp::Fetched fetched =
                upnp::fetchDescription(descUrl, dev->scope_id, upnp::kDescriptionCap, deadline);
            if (!fetched.error.isEmpty()) {
                qCInfo(lcNet).noquote() << methodName(method()) << "could not read" << logQuoted(descUrl)
                                        << ":" << fetched.error;
                detail = QStringLiteral("the router's description could not be read: ") + fetched.error;
                continue;
            }
            // Zeroed first, so a service the description lacks has an empty type and is refused by
            // controlRefusal.
            IGDdatas data{};
            parserootdesc(fetched.body.constData(), int(fetched.body.size()), &data);
            // a device may offer the connection twice (IP and PPP): the one connected wins
            for (int pass = 0; pass < 2; ++pass) {
                if (pass == 1) {
                    if (m_pinhole || !data.second.servicetype[0])
                        break;
                    // GetUPNPUrls and the later requests read data.first, so the second connection
                    // is moved there and the URLs are built again; URL and service type then
                    // belong together.
                    std::swap(data.first, data.second);
                }
                UPNPUrls urls{};
                GetUPNPUrls(&urls, &data, dev->descURL, dev->scope_id);
                const char *control = m_pinhole ? urls.controlURL_6FC : urls.controlURL;
                const char *type = m_pinhole ? data.IPv6FC.servicetype : data.first.servicetype;
                // A missing control URL is passed on as empty text, which is no address and is
                // refused.
                const QString why = upnp::controlRefusal(descUrl, QString::fromLatin1(control ? control : ""),
                                                         QString::fromLatin1(type));
                if (!why.isEmpty()) {
                    FreeUPNPUrls(&urls);
                    qCInfo(lcNet).noquote() << methodName(method()) << "passed over the device at"
                                            << logQuoted(descUrl) << ":" << why;
                    detail = QStringLiteral("a UPnP device answered, but it is no internet gateway");
                    continue;
                }
                const bool connected = m_pinhole || UPNPIGD_IsConnected(&urls, &data);
                // An unconnected first service gives way to the second if there is one. When the
                // second passes the checks but is not connected either, it is the one kept, and
                // the result is 2.
                if (!connected && pass == 0 && !m_pinhole && data.second.servicetype[0]) {
                    FreeUPNPUrls(&urls);
                    continue;
                }
                // The plain copy hands the allocated strings over to m_urls, so urls is not freed
                // on this path, unlike the two above.
                m_urls = urls;
                m_data = data;
                m_haveUrls = true;
                m_lan = fetched.localAddress.toStdString();
                return connected ? 1 : 2;
            }
        }
        return 0;
    }

    // Unique local and link-local addresses do not count, as classifyAddress gives them other
    // kinds.
    static bool hasGlobalIPv6()
    {
        const QList<QHostAddress> all = QNetworkInterface::allAddresses();
        return std::any_of(all.begin(), all.end(), [](const QHostAddress &a) {
            return a.protocol() == QAbstractSocket::IPv6Protocol && classifyAddress(a) == AddressKind::Public;
        });
    }

    static QString errorText(int r)
    {
        const char *text = strupnperror(r);
        return QStringLiteral("UPnP error %1 (%2)").arg(r).arg(QString::fromLatin1(text ? text : "?"));
    }

    // Port and lease are those asked for, not read from the answer, and they are filled in on
    // failure too: a 725 for port 5000 comes back with publicPort 5000 and OnlyPermanentLeases.
    // The status has to be looked at first.
    static Grant grant(int r, quint16 publicPort, quint32 lease)
    {
        Grant g;
        g.publicPort = publicPort;
        g.lease = lease;
        switch (r) {
        case UPNPCOMMAND_SUCCESS:
            g.status = RouterStatus::Ok;
            return g;
        case 718: // ConflictInMappingEntry
            g.status = RouterStatus::PortTaken;
            break;
        case 725: // OnlyPermanentLeasesSupported
            g.status = RouterStatus::OnlyPermanentLeases;
            break;
        case 501: // ActionFailed: what a router without an outside connection answers
            g.status = RouterStatus::NotConnected;
            break;
        default:
            g.status = RouterStatus::Refused;
            break;
        }
        g.detail = errorText(r);
        return g;
    }

    // No address is translated, so the public port is the listening port itself. A lease of 0
    // becomes kLease, and the grant reports those 3600 s, so the caller sees a lease to renew and
    // not a permanent mapping.
    Grant addPinhole(quint16 port, quint32 lease)
    {
        const std::string in = std::to_string(port);
        const std::string duration = std::to_string(lease == 0 ? mapping::kLease : lease);
        char id[16] = {};
        // The empty host and port 0 stand for any remote side; "6" is the IP protocol number of
        // TCP.
        const int r = UPNP_AddPinhole(m_urls.controlURL_6FC, m_data.IPv6FC.servicetype, "", "0",
                                      m_lan.c_str(), in.c_str(), "6", duration.c_str(), id);
        // Kept only on success; renew() and remove() can name the pinhole by nothing else.
        if (r == UPNPCOMMAND_SUCCESS)
            m_pinholeId = id;
        return grant(r, port, lease == 0 ? mapping::kLease : lease);
    }

    // May be called repeatedly: the flag prevents a second free, and the zeroed structs leave null
    // URLs and empty service types behind.
    void release()
    {
        if (m_haveUrls)
            FreeUPNPUrls(&m_urls);
        m_haveUrls = false;
        std::memset(&m_urls, 0, sizeof m_urls);
        std::memset(&m_data, 0, sizeof m_data);
    }

    bool m_pinhole;
    bool m_haveUrls = false;
    UPNPUrls m_urls{};
    IGDdatas m_data{};
    std::string m_lan;
    std::string m_pinholeId;
};

} // namespace

std::unique_ptr<RouterProtocol> makeUpnpRouter(bool ipv6Pinhole)
{
    return std::make_unique<UpnpRouter>(ipv6Pinhole);
}

} // namespace kodavci

#else

namespace kodavci {
// Keeps the factory linkable in a build without the library; callers have to check for null.
std::unique_ptr<RouterProtocol> makeUpnpRouter(bool)
{
    return nullptr;
}
} // namespace kodavci

#endif
