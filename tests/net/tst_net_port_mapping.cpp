// The port mapping against a scripted router: what is asked of the router in each case, what the
// player is shown, and that nothing waits for a router that does not answer.
#include "match/language.h"
#include "net/connection_manager.h"
#include "net/peer_link.h"
#include "net/port_mapper.h"
#include "net/port_mapping.h"
#include "net/router_description.h"
#include "scripted_prompts.h"
#include "scripted_router.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <future>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <condition_variable>
#include <mutex>

using namespace kodavci;
using namespace std::chrono_literals;

namespace {

// Keeps just the latest status text, which is all that the tests look at. The state of the listen
// switch is ignored here.
class NoView : public NetworkView {
public:
    void setStatusText(const QString &text) override { status = text; }
    void setListenChecked(bool) override {}
    QString status;
};

// The "still wanted?" question that openPort and renewPort ask back. Answering yes throughout
// means that the mapping is not withdrawn halfway; grantAfterStopIsTakenBack passes the opposite.
const auto yes = [] { return true; };

// Serves one device description, as a router would or as a hostile neighbour might.
class DescriptionServer : public QObject {
public:
    // The mode picks the manner of answering. Listening starts here, so url() is valid at once,
    // but the answer is given only when the event loop of this object's thread runs.
    explicit DescriptionServer(QString mode) : m_mode(std::move(mode))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                m_request += socket->readAll();
                // A request may arrive in several pieces, so nothing is said before the blank line
                // that ends its header. m_answered then keeps later bytes from setting off a
                // second answer.
                if (m_request.contains("\r\n\r\n") && !m_answered) {
                    m_answered = true;
                    answer(socket);
                }
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/rootDesc.xml").arg(m_server.serverPort()); }
    QByteArray request() const { return m_request; }
    // 3034 bytes: long enough to be split into chunks, and well below the 32768 that the reader
    // allows.
    static QByteArray body() { return QByteArray("<?xml version=\"1.0\"?><root>").append(QByteArray(3000, ' ')).append("</root>"); }

private:
    void answer(QTcpSocket *socket)
    {
        // With a Content-Length the connection stays open after the body, so the reader has to
        // stop by counting; one that waited for the close would run into its deadline.
        if (m_mode == "length") {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: "
                          + QByteArray::number(body().size()) + "\r\n\r\n" + body());
        } else if (m_mode == "chunked") {
            // Chunk sizes are written in hexadecimal: 100 bytes as "64" and the other 2934 as
            // "b76", then the empty chunk that ends the body. Reading the sizes as decimal would
            // cut the text in the wrong places.
            const QByteArray b = body();
            socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
            socket->write(QByteArray::number(100, 16) + "\r\n" + b.left(100) + "\r\n");
            socket->write(QByteArray::number(b.size() - 100, 16) + "\r\n" + b.mid(100) + "\r\n0\r\n\r\n");
        } else if (m_mode == "close") {
            // Neither a length nor chunks: here the end of the connection is the end of the body,
            // and closing it is part of a good answer.
            socket->write("HTTP/1.0 200 OK\r\n\r\n" + body());
            socket->disconnectFromHost();
        } else if (m_mode == "bad chunk") {
            // The announced size is the largest signed 64-bit number, with only seven bytes behind
            // it. Any sum with such a size can overflow, and the reader must end with an error
            // instead of waiting or allocating for it.
            socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7fffffffffffffff\r\n<root/>\r\n");
            socket->disconnectFromHost();
        } else if (m_mode == "not found") {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        } else if (m_mode == "huge") {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 400000000\r\n\r\n");
            // Refills whenever less than 64 KB is waiting, so the flood goes on for as long as the
            // reader takes it while this side holds little in memory. The call below starts it
            // off; after that each bytesWritten keeps it going.
            const auto more = [socket] {
                if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 65536)
                    socket->write(QByteArray(65536, 'x'));
            };
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
        } else if (m_mode == "drip") {
            // At one byte every 50 ms the promised 4000 would take 200 seconds. Bytes keep coming,
            // so a timeout that starts anew with each read would not fire; only a deadline for the
            // whole answer ends this.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 4000\r\n\r\n");
            // A child of the socket, so the ticking stops when the socket is deleted.
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            timer->start(50);
        }
    }
    QString m_mode;
    QTcpServer m_server;
    QByteArray m_request;
    // Kept per server and not per connection: one DescriptionServer answers one request.
    bool m_answered = false;
};

// %1 the listening port, %2 the public one
QString filled(QString text, quint16 port, const QString &publicPort)
{
    return text.replace(QLatin1String("%1"), QString::number(port)).replace(QLatin1String("%2"), publicPort);
}

} // namespace

// Lets QVariant carry these types, which test data columns and QFETCH rely on.
Q_DECLARE_METATYPE(AddressKind)
Q_DECLARE_METATYPE(MappingFailure)
Q_DECLARE_METATYPE(RouterStatus)

class TestPortMapping : public QObject {
    Q_OBJECT
private slots:
    void classify_data();
    void classify();
    void strictIPv4_data();
    void strictIPv4();
    void zeroLifetimeIsNoMapping();
    void defaultGateways();
    void deviceChecks_data();
    void deviceChecks();
    void descriptionReadBounded_data();
    void descriptionReadBounded();
    void openPortAsks_data();
    void openPortAsks();
    void grantAfterStopIsTakenBack();
    void renewal_data();
    void renewal();
    void epochWentBack_data();
    void epochWentBack();
    void mapperMapsRenewsAndRemoves();
    void mapperTakesBackALateGrant();
    void mapperMapsAgainWhenTheRouterComesBack();
    void quitWaitsOnlyBoundedForARemoval_data();
    void quitWaitsOnlyBoundedForARemoval();
    void mapperSwitchedOffSendsNothing();
    void playerSeesTheAddressToPassOn_data();
    void playerSeesTheAddressToPassOn();
};

void TestPortMapping::classify_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<AddressKind>("kind");
    QTest::newRow("public") << "6.0.0.1" << AddressKind::Public;
    QTest::newRow("public next to 100.64/10") << "100.128.0.1" << AddressKind::Public;
    QTest::newRow("10/8") << "10.1.2.3" << AddressKind::Private;
    QTest::newRow("172.16/12") << "172.31.255.1" << AddressKind::Private;
    QTest::newRow("172.32 is public") << "172.32.0.1" << AddressKind::Public;
    QTest::newRow("192.168/16") << "192.168.1.1" << AddressKind::Private;
    QTest::newRow("carrier-grade NAT") << "100.64.0.1" << AddressKind::SharedNat;
    QTest::newRow("carrier-grade NAT, top") << "100.127.255.254" << AddressKind::SharedNat;
    QTest::newRow("loopback") << "127.0.0.1" << AddressKind::Loopback;
    QTest::newRow("link-local") << "169.254.10.1" << AddressKind::LinkLocal;
    QTest::newRow("unspecified") << "0.0.0.0" << AddressKind::Invalid;
    // The IPv4 documentation range is refused, yet the IPv6 row further down, also from a
    // documentation prefix, counts as public. The two families are not treated alike here.
    QTest::newRow("documentation") << "192.0.2.1" << AddressKind::Invalid;
    QTest::newRow("multicast") << "239.255.255.250" << AddressKind::Invalid;
    QTest::newRow("empty (router told none)") << "" << AddressKind::Invalid;
    QTest::newRow("garbage") << "not an address" << AddressKind::Invalid;
    QTest::newRow("IPv6 global") << "2001:db8:77::10" << AddressKind::Public;
    QTest::newRow("IPv6 unique local") << "fd00::1" << AddressKind::Private;
    QTest::newRow("IPv6 link-local") << "fe80::1" << AddressKind::LinkLocal;
    QTest::newRow("IPv6 loopback") << "::1" << AddressKind::Loopback;
    // Judged by the IPv4 address inside it; taken as plain IPv6 it would fit none of the private
    // IPv6 ranges.
    QTest::newRow("IPv4-mapped private") << "::ffff:192.168.1.5" << AddressKind::Private;
}

void TestPortMapping::classify()
{
    QFETCH(QString, address);
    QFETCH(AddressKind, kind);
    QCOMPARE(classifyAddress(address), kind);
}

void TestPortMapping::strictIPv4_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address"); // empty: refused
    QTest::newRow("plain") << "6.0.0.1" << "6.0.0.1";
    QTest::newRow("edges") << "0.255.10.200" << "0.255.10.200";
    QTest::newRow("two parts") << "6.1" << "";
    QTest::newRow("hexadecimal") << "0x6.0.0.1" << "";
    QTest::newRow("leading zero (octal elsewhere)") << "06.0.0.1" << "";
    QTest::newRow("past 255") << "6.0.0.256" << "";
    QTest::newRow("five parts") << "6.0.0.1.2" << "";
    QTest::newRow("empty part") << "6..0.1" << "";
    QTest::newRow("spaces") << " 6.0.0.1" << "";
    // The address at the start is fine; the line end and what follows must refuse the whole text,
    // and not be cut off silently.
    QTest::newRow("a header after it") << "6.0.0.1\r\nX-Y: z" << "";
    QTest::newRow("IPv6") << "2001:db8::1" << "";
    QTest::newRow("IPv4-mapped IPv6") << "::ffff:6.0.0.1" << "";
    // An Arabic six: a digit by Unicode's rules, so a check for "any digit" would let it through.
    // Only 0 to 9 count.
    QTest::newRow("other digits") << QString::fromUtf8("٦.0.0.1") << "";
    QTest::newRow("empty") << "" << "";
}

void TestPortMapping::strictIPv4()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    // The namespace is spelled out because this slot has the same name and would otherwise hide
    // the function.
    const std::optional<QHostAddress> parsed = kodavci::strictIPv4(text);
    QCOMPARE(parsed ? parsed->toString() : QString(), address);
}

void TestPortMapping::zeroLifetimeIsNoMapping()
{
    auto s = std::make_shared<Script>();
    s->method = RouterProtocol::Method::NatPmp;
    // The router says yes but grants no time. Such a mapping would be gone at once, so openPort
    // has to treat the answer as a refusal and give no address to pass on.
    s->grantedLease = 0;
    ScriptedRouter router(s);
    const PortMapping m = openPort(router, 1024, yes);
    QCOMPARE(m.failure, MappingFailure::Refused);
    QVERIFY(m.publicAddress.isEmpty());

    // a renewal granted for no time: asked again from the start
    PortMapping held;
    // A mapping made by hand, as if 1024 had been granted for an hour earlier. Calling renewPort
    // directly avoids waiting for a real renewal to fall due.
    held.method = RouterProtocol::Method::NatPmp;
    held.failure = MappingFailure::None;
    held.publicAddress = QStringLiteral("6.0.0.1");
    held.port = held.publicPort = 1024;
    held.lease = 3600;
    const PortMapping renewed = renewPort(router, held, 1800, yes);
    // The first two calls belong to openPort above and are skipped. The renewal is answered with
    // zero seconds, so the router is looked up and asked anew; that grant is empty too, and the
    // result is no mapping.
    QCOMPARE(s->seen().mid(2), (QStringList{"renew 1024 1024 3600", "find", "add 1024 1024 3600"}));
    QVERIFY(!renewed.ok());
}

void TestPortMapping::defaultGateways()
{
    const QByteArray v4 =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t00000000\t014DA8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
        "eth0\t004DA8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
        "tun0\t0000000A\t0100000A\t0003\t0\t0\t0\t000000FF\t0\t0\t0\n";
    // The IPv6 table writes addresses in reading order. Only the first row is a default route with
    // a gateway; the second is a /64 without one, and the last, on lo, covers everything but names
    // no gateway.
    const QByteArray v6 =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "fe800000000000000000000000000001 00000400 00000001 00000000 00000003 eth0\n"
        "20010db8007700000000000000000000 40 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 00000100 00000001 00000000 00000001 eth0\n"
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200 lo\n";
    const QList<QHostAddress> gateways = upnp::parseDefaultGateways(v4, v6);
    QCOMPARE(gateways.size(), 2);
    QCOMPARE(gateways.value(0), QHostAddress("192.168.77.1"));
    // The interface name has to stay on a link-local address: fe80::1 can exist on each link, and
    // without the scope a connection could not tell which is meant.
    QCOMPARE(gateways.value(1).toString(), QStringLiteral("fe80::1%eth0"));
}

void TestPortMapping::deviceChecks_data()
{
    QTest::addColumn<QString>("descUrl");
    QTest::addColumn<QString>("controlUrl");
    QTest::addColumn<QString>("serviceType");
    QTest::addColumn<bool>("accepted");
    const QString type = QStringLiteral("urn:schemas-upnp-org:service:WANIPConnection:1");
    const QString desc = QStringLiteral("http://192.168.77.1:5000/rootDesc.xml");
    QTest::newRow("the gateway's device") << desc << "http://192.168.77.1:5000/ctl/IPConn" << type << true;
    // The port may differ between description and control; it is the host that has to be the same
    // gateway.
    QTest::newRow("control on another port of it") << desc << "http://192.168.77.1:49000/ctl" << type << true;
    QTest::newRow("the gateway over IPv6") << "http://[2001:db8:77::1]:5000/rootDesc.xml"
                                           << "http://[2001:db8:77::1]:5000/ctl/IPConn" << type << true;
    QTest::newRow("a device that is not the gateway")
        << "http://192.168.77.20:5000/rootDesc.xml" << "http://192.168.77.20:5000/ctl/IPConn" << type << false;
    QTest::newRow("control on this machine") << desc << "http://127.0.0.1:631/ctl" << type << false;
    QTest::newRow("control on another host") << desc << "http://192.168.77.20:80/ctl" << type << false;
    // Names are refused whatever they might resolve to. Only a literal address can be compared
    // with the gateways, and a name may give a different one when it is looked up later.
    QTest::newRow("control by name") << desc << "http://router.lan:5000/ctl" << type << false;
    QTest::newRow("description by name") << "http://router.lan:5000/rootDesc.xml"
                                         << "http://192.168.77.1:5000/ctl" << type << false;
    QTest::newRow("not http") << "https://192.168.77.1/rootDesc.xml" << "https://192.168.77.1/ctl" << type << false;
    // The service type ends up in a request to the router, where a line break would begin a header
    // of its own.
    QTest::newRow("a header in the service type")
        << desc << "http://192.168.77.1:5000/ctl/IPConn" << type + "\r\nX-Forged: 1" << false;
    // A single stray control character is enough to refuse, even without a line break.
    QTest::newRow("a tab in the service type") << desc << "http://192.168.77.1:5000/ctl" << type + "\t" << false;
    QTest::newRow("no service") << desc << "http://192.168.77.1:5000/ctl" << "" << false;
}

void TestPortMapping::deviceChecks()
{
    QFETCH(QString, descUrl);
    QFETCH(QString, controlUrl);
    QFETCH(QString, serviceType);
    QFETCH(bool, accepted);
    // The machine has a gateway in each family, so a description over either one can pass.
    const QList<QHostAddress> gateways{QHostAddress("192.168.77.1"), QHostAddress("2001:db8:77::1")};
    QString why = upnp::deviceRefusal(descUrl, gateways);
    // The control address is looked at only when the description has passed. An empty text means
    // no objection, so a row is accepted when both checks stay silent; otherwise the reason is
    // printed if the row fails.
    if (why.isEmpty())
        why = upnp::controlRefusal(descUrl, controlUrl, serviceType);
    QVERIFY2(why.isEmpty() == accepted, qPrintable(why));
}

void TestPortMapping::descriptionReadBounded_data()
{
    QTest::addColumn<QString>("mode");
    // These are exact messages. A row must fail for its own reason, so "drip" ending in another
    // error than the deadline would not pass.
    QTest::addColumn<QString>("error"); // empty: read
    QTest::newRow("with its length") << "length" << "";
    QTest::newRow("in chunks") << "chunked" << "";
    QTest::newRow("to the end of the connection") << "close" << "";
    QTest::newRow("not found") << "not found" << "the answer is not 200 OK";
    QTest::newRow("a chunk past any length") << "bad chunk" << "the answer ended inside a chunk";
    QTest::newRow("400 MB") << "huge" << "the description is larger than 32768 bytes";
    QTest::newRow("a byte at a time, forever") << "drip" << "the description did not come in time";
}

void TestPortMapping::descriptionReadBounded()
{
    QFETCH(QString, mode);
    QFETCH(QString, error);
    const bool read = error.isEmpty();
    DescriptionServer server(mode);
    // Short enough to keep the silent cases quick. The server in this process answers well within
    // it when it means to.
    constexpr auto deadline = 150ms;
    QElapsedTimer clock;
    clock.start();
    const QString url = server.url();
    // fetchDescription blocks, while the server it talks to needs this thread's event loop to
    // answer. Hence the fetch runs on another thread; called directly it would wait for an answer
    // that nobody could give. The URL is read beforehand, as the server belongs to this thread.
    std::future<upnp::Fetched> fetching = std::async(std::launch::async, [url, deadline] {
        return upnp::fetchDescription(url, 0, upnp::kDescriptionCap, std::chrono::steady_clock::now() + deadline);
    });
    // Only looks whether the result is there and gives the rest of the time to the event loop. A
    // blocking get() here would stop the server.
    while (fetching.wait_for(0ms) != std::future_status::ready)
        QTest::qWait(5);
    const upnp::Fetched fetched = fetching.get();
    // The limit is 450 ms: the deadline plus 300 ms for starting the thread and for scheduling. It
    // holds for all rows, so no way of answering can stretch the fetch.
    QVERIFY2(clock.elapsed() < 150 + 300, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(fetched.error, error);
    if (read) {
        // The three good forms must give the same bytes, with chunk sizes and headers stripped.
        // The local address is this machine's own end of the connection.
        QCOMPARE(fetched.body, DescriptionServer::body());
        QCOMPARE(fetched.localAddress, QStringLiteral("127.0.0.1"));
        QVERIFY(server.request().startsWith("GET /rootDesc.xml HTTP/1.1\r\nHost: 127.0.0.1:"));
    } else {
        // An error leaves no partial text behind, although in the "huge" and "drip" rows part of a
        // body had arrived by then.
        QVERIFY(fetched.body.isEmpty());
    }
}

void TestPortMapping::openPortAsks_data()
{
    QTest::addColumn<RouterStatus>("found");
    QTest::addColumn<QString>("external");
    // Public ports that the router reports as taken. A negative number marks a port held by the
    // game's own mapping from an earlier run.
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<bool>("onlyPermanent");
    QTest::addColumn<bool>("chooses");
    QTest::addColumn<bool>("offersAny");
    QTest::addColumn<int>("addAnswer"); // -1: as the script says
    QTest::addColumn<MappingFailure>("failure");
    QTest::addColumn<int>("publicPort");
    QTest::addColumn<bool>("permanent");
    // The last thing asked of the router, which shows where the search ended. An "add" names the
    // inner port, the public port and the lease in seconds.
    QTest::addColumn<QString>("lastCall");

    const auto ok = RouterStatus::Ok;
    QTest::newRow("the router maps it") << ok << "6.0.0.1" << QList<int>{} << false << false << false << -1
                                        << MappingFailure::None << 1024 << false << "add 1024 1024 3600";
    // The router refuses a limited lease, so the same port is asked for again with a lease of 0,
    // which stands for permanent, and the mapping is marked so.
    QTest::newRow("725: permanent instead") << ok << "6.0.0.1" << QList<int>{} << true << false << false << -1
                                            << MappingFailure::None << 1024 << true << "add 1024 1024 0";
    // With 1024 taken and a router that can choose by itself, one "any" request replaces the
    // search port by port; 1025 is what the scripted router gives.
    QTest::newRow("718, IGDv2 picks a port") << ok << "6.0.0.1" << QList<int>{1024} << false << false << true << -1
                                             << MappingFailure::None << 1025 << false << "any 1024 1024 3600";
    // Without that ability the public port is counted up: 1024 and 1025 are taken, 1026 is free.
    // The inner port stays 1024, as that is where the game listens.
    QTest::newRow("718, IGDv1: the next ports")
        << ok << "6.0.0.1" << QList<int>{1024, 1025} << false << false << false << -1 << MappingFailure::None
        << 1026 << false << "add 1024 1026 3600";
    // The router could offer another port, but the one in the way is the game's own, so 1024 is
    // asked for again and the friend's address stays the same.
    QTest::newRow("718 by an earlier run's own mapping: replaced")
        << ok << "6.0.0.1" << QList<int>{-1024} << false << false << true << -1 << MappingFailure::None << 1024
        << false << "add 1024 1024 3600";
    // Both obstacles at once: the port moves on to 1025 and the lease drops to 0, so dealing with
    // one must not forget the other.
    QTest::newRow("718 and 725 together")
        << ok << "6.0.0.1" << QList<int>{1024} << true << false << false << -1 << MappingFailure::None << 1025
        << true << "add 1024 1025 0";
    // Nine ports in a row, 1024 to 1032, are the whole search; after that it gives up. The
    // expected public port is not read in rows that fail.
    QTest::newRow("718 on every port tried")
        << ok << "6.0.0.1" << QList<int>{1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032} << false << false
        << false << -1 << MappingFailure::PortTaken << 1024 << false << "add 1024 1032 3600";
    // Here the router moves to 1025 in its answer to the first request, so the last call still
    // names 1024. The granted port has to be taken from the answer and not from the question.
    QTest::newRow("NAT-PMP grants another port")
        << ok << "6.0.0.1" << QList<int>{1024} << false << true << false << -1 << MappingFailure::None << 1025
        << false << "add 1024 1024 3600";
    QTest::newRow("no router") << RouterStatus::NoRouter << "" << QList<int>{} << false << false << false << -1
                               << MappingFailure::NoRouter << 1024 << false << "find";
    // The search stops after "find": a mapping on this router would not be reachable from outside,
    // so none is asked for.
    QTest::newRow("outside address 100.64/10")
        << ok << "100.64.0.1" << QList<int>{} << false << false << false << -1 << MappingFailure::BehindAnotherNat
        << 1024 << false << "find";
    QTest::newRow("outside address spelled short")
        << ok << "6.1" << QList<int>{} << false << false << false << -1 << MappingFailure::Refused << 1024 << false
        << "find";
    QTest::newRow("outside address in hexadecimal")
        << ok << "0x6.0.0.1" << QList<int>{} << false << false << false << -1 << MappingFailure::Refused << 1024
        << false << "find";
    // Spaces and line ends around the address are trimmed before the strict check, which would
    // refuse them. The player is then shown the trimmed text.
    QTest::newRow("outside address with a line end: normalised")
        << ok << "6.0.0.1\n" << QList<int>{} << false << false << false << -1 << MappingFailure::None << 1024
        << false << "add 1024 1024 3600";
    // Addresses of this prefix count as public in classify_data, so it is the family that rules it
    // out: the mapping is for IPv4.
    QTest::newRow("outside address IPv6 for an IPv4 mapping")
        << ok << "2001:db8:77::1" << QList<int>{} << false << false << false << -1 << MappingFailure::Refused
        << 1024 << false << "find";
    QTest::newRow("outside address private")
        << ok << "192.168.0.2" << QList<int>{} << false << false << false << -1
        << MappingFailure::BehindAnotherNat << 1024 << false << "find";
    // No connection and no address together are read as a second NAT in front, and no mapping is
    // tried.
    QTest::newRow("not connected, no address (501)")
        << RouterStatus::NotConnected << "" << QList<int>{} << false << false << false << -1
        << MappingFailure::BehindAnotherNat << 1024 << false << "find";
    // The same status with a usable address: the address is believed more than the status, and the
    // mapping is made.
    QTest::newRow("not connected, but a public address: tried")
        << RouterStatus::NotConnected << "6.0.0.1" << QList<int>{} << false << false << false << -1
        << MappingFailure::None << 1024 << false << "add 1024 1024 3600";
    // The address looked public, so the mapping was tried, and only its answer told of the missing
    // connection. The outcome is the same as if "find" had said so.
    QTest::newRow("the mapping answered 501")
        << ok << "6.0.0.1" << QList<int>{} << false << false << false << int(RouterStatus::NotConnected)
        << MappingFailure::BehindAnotherNat << 1024 << false << "add 1024 1024 3600";
    QTest::newRow("the mapping refused otherwise")
        << ok << "6.0.0.1" << QList<int>{} << false << false << false << int(RouterStatus::Refused)
        << MappingFailure::Refused << 1024 << false << "add 1024 1024 3600";
}

void TestPortMapping::openPortAsks()
{
    QFETCH(RouterStatus, found);
    QFETCH(QString, external);
    QFETCH(QList<int>, taken);
    QFETCH(bool, onlyPermanent);
    QFETCH(bool, chooses);
    QFETCH(bool, offersAny);
    QFETCH(int, addAnswer);
    QFETCH(MappingFailure, failure);
    QFETCH(int, publicPort);
    QFETCH(bool, permanent);
    QFETCH(QString, lastCall);

    // Shared between the test and the router: the test writes the behaviour into it first and
    // reads the record of calls afterwards.
    auto s = std::make_shared<Script>();
    s->found = found;
    s->external = external;
    // A stale port of the game's own goes into both sets: it is taken like any other, and is also
    // known as one that may be replaced.
    for (int p : taken) {
        // negative: the game's own stale mapping
        s->taken << std::abs(p);
        if (p < 0)
            s->ownStale << -p;
    }
    s->onlyPermanent = onlyPermanent;
    s->chooses = chooses;
    s->offersAny = offersAny;
    if (addAnswer >= 0)
        s->addAnswer = RouterStatus(addAnswer);
    ScriptedRouter router(s);
    const PortMapping m = openPort(router, 1024, yes);
    QCOMPARE(m.failure, failure);
    QCOMPARE(s->seen().constLast(), lastCall);
    // Address and port are compared only for a mapping that succeeded. For failures the reason and
    // the last call are the whole expectation.
    if (m.ok()) {
        QCOMPARE(m.publicAddress, external.trimmed());
        QCOMPARE(m.lanAddress, QStringLiteral("192.168.77.10"));
        QCOMPARE(int(m.publicPort), publicPort);
        QCOMPARE(m.permanent, permanent);
    } else {
        // never an address to pass on that a friend could not reach
        QVERIFY(m.failure != MappingFailure::BehindAnotherNat || m.publicAddress.isEmpty());
    }
}

// The player stops listening while the router is being asked. The router grants 1025 in place of
// the taken 1024, and the removal must name the granted 1025; with the port asked for, the real
// mapping would stay open.
void TestPortMapping::grantAfterStopIsTakenBack()
{
    auto s = std::make_shared<Script>();
    s->taken = {1024};
    s->chooses = true;
    ScriptedRouter router(s);
    // Answers "no longer wanted" from the start. The recorded calls show that the request still
    // goes out, and that the grant is undone as soon as it arrives.
    const PortMapping m = openPort(router, 1024, [] { return false; });
    QCOMPARE(m.failure, MappingFailure::Withdrawn);
    QCOMPARE(s->seen(), (QStringList{"find", "add 1024 1024 3600", "remove 1024 1025"}));
}

void TestPortMapping::renewal_data()
{
    QTest::addColumn<bool>("renewFails");
    QTest::addColumn<quint32>("epochThen");
    QTest::addColumn<quint32>("epochNow");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("external");

    QTest::newRow("renewed") << false << 100u << 1900u << QStringList{"renew 1024 1024 3600"} << "6.0.0.1";
    QTest::newRow("renewal refused: mapped again")
        << true << 100u << 1900u << QStringList{"renew 1024 1024 3600", "find", "add 1024 1024 3600"} << "6.0.0.9";
    // The renewal itself succeeds, but an epoch of 5 after 100 means that the router has restarted
    // in between. What it knew before is lost, so the mapping is made again from the start, with
    // the address found then.
    QTest::newRow("epoch went back: mapped again")
        << false << 100u << 5u << QStringList{"renew 1024 1024 3600", "find", "add 1024 1024 3600"} << "6.0.0.9";
}

void TestPortMapping::renewal()
{
    QFETCH(bool, renewFails);
    QFETCH(quint32, epochThen);
    QFETCH(quint32, epochNow);
    QFETCH(QStringList, calls);
    QFETCH(QString, external);

    auto s = std::make_shared<Script>();
    s->method = RouterProtocol::Method::NatPmp;
    s->renewFails = renewFails;
    s->epoch = epochNow;
    // what a fresh look at the router finds: after a restart, perhaps another outside address
    s->external = QStringLiteral("6.0.0.9");
    ScriptedRouter router(s);
    PortMapping held;
    held.method = RouterProtocol::Method::NatPmp;
    held.failure = MappingFailure::None;
    held.publicAddress = QStringLiteral("6.0.0.1");
    held.port = held.publicPort = 1024;
    held.lease = 3600;
    held.epoch = epochThen;
    // 1800 is the number of seconds since the mapping was last confirmed. The epoch is measured
    // against it.
    const PortMapping m = renewPort(router, held, 1800, yes);
    QVERIFY(m.ok());
    QCOMPARE(s->seen(), calls);
    QCOMPARE(m.publicAddress, external);
    // The new epoch has to be stored in each case, as the next renewal compares with it. The next
    // renewal is then due after 1800 seconds, half of the 3600 lease.
    QCOMPARE(m.epoch, std::optional<quint32>(epochNow));
    QCOMPARE(mapping::renewalDelay(m), std::chrono::milliseconds(1800s));
}

void TestPortMapping::epochWentBack_data()
{
    QTest::addColumn<quint32>("previous");
    QTest::addColumn<quint32>("now");
    QTest::addColumn<qint64>("between");
    QTest::addColumn<bool>("wentBack");
    QTest::newRow("advanced with the clock") << 1000u << 2800u << qint64(1800) << false;
    // 7/8 of the 1800 seconds are 1575. The router's clock advanced by 1600, slower than ours but
    // enough, so no restart is assumed.
    QTest::newRow("a little slow, within 7/8") << 1000u << 2600u << qint64(1800) << false;
    QTest::newRow("restarted") << 1000u << 30u << qint64(1800) << true;
    // The number did not fall, yet it stood still for 1800 seconds, which a running router's clock
    // does not do. The row after it has the same numbers with no time passed, and there it is
    // fine.
    QTest::newRow("did not advance") << 1000u << 1000u << qint64(1800) << true;
    QTest::newRow("at once again") << 1000u << 1000u << qint64(0) << false;
}

void TestPortMapping::epochWentBack()
{
    QFETCH(quint32, previous);
    QFETCH(quint32, now);
    QFETCH(qint64, between);
    QFETCH(bool, wentBack);
    QCOMPARE(mapping::epochWentBack(previous, now, between), wentBack);
}

void TestPortMapping::mapperMapsRenewsAndRemoves()
{
    auto s = std::make_shared<Script>();
    s->grantedLease = 2;
    PortMapper mapper({factoryOf(s)});
    // The natural delay follows from the lease; a fixed 50 ms lets the test see a renewal without
    // waiting for it.
    mapper.setRenewalDelay(50ms);
    QSignalSpy changed(&mapper, &PortMapper::changed);
    mapper.start(1024);
    // True directly after start(), before any event has been handled, so the status can say
    // "asking" at once. The router is asked in the background and the answer comes in through the
    // event loop.
    QVERIFY(mapper.isAsking());
    QVERIFY(QTest::qWaitFor([&] { return bool(mapper.passOn().has_value()); }, 10000));
    QVERIFY(!mapper.isAsking());
    QCOMPARE(mapper.passOn()->publicAddress, QStringLiteral("6.0.0.1"));
    // The renewal asks for the full 3600 again, and not for the 2 seconds that the router granted
    // last time.
    QVERIFY(QTest::qWaitFor([&] { return bool(s->count("renew 1024 1024 3600") >= 1); }, 10000));
    // listening again on the same port (a peer left) keeps the mapping
    mapper.start(1024);
    QCOMPARE(s->count("find"), 1);
    mapper.stop();
    // The address is withdrawn from view at once, while the removal at the router follows in the
    // background and has to be waited for.
    QVERIFY(!mapper.passOn());
    QVERIFY(QTest::qWaitFor([&] { return bool(s->count("remove") == 1); }, 10000));
    QVERIFY(changed.count() >= 2);
}

void TestPortMapping::mapperTakesBackALateGrant()
{
    auto s = std::make_shared<Script>();
    // Stops the router just before its grant, which makes a rare moment, the player stopping
    // during the request, happen each time.
    s->holdGrant = true;
    PortMapper mapper({factoryOf(s)});
    mapper.start(1024);
    {
        // Blocks this thread until the worker stands at the gate. Stopping earlier might prevent
        // the request altogether, and then there would be no late grant to take back.
        std::unique_lock lock(s->mutex);
        QVERIFY(s->cv.wait_for(lock, 10s, [&] { return s->atGate; }));
    }
    mapper.stop();
    s->openGate();
    QVERIFY(QTest::qWaitFor([&] { return bool(s->count("remove 1024 1024") == 1); }, 10000));
    // Lets any result still queued for this thread arrive first. If a late grant were taken over,
    // it would show up here.
    QCoreApplication::processEvents();
    QVERIFY(!mapper.passOn());
    QVERIFY(!mapper.isAsking());
}

void TestPortMapping::mapperMapsAgainWhenTheRouterComesBack()
{
    auto s = std::make_shared<Script>();
    s->grantedLease = 2;
    PortMapper mapper({factoryOf(s)});
    mapper.setRenewalDelay(50ms);
    mapper.setRetryAfterLoss(50ms);
    mapper.start(1024);
    QVERIFY(QTest::qWaitFor([&] { return bool(mapper.passOn().has_value()); }, 10000));
    {
        // the router restarts: it refuses the renewal and answers nobody for a while
        std::lock_guard lock(s->mutex);
        // The lock is needed because the mapper's worker reads the script on another thread; under
        // it, both changes take effect together.
        s->renewFails = true;
        s->found = RouterStatus::NoRouter;
    }
    // The renewal fails, the new search finds no router, and the loss is shown as a failure. The
    // retry after 50 ms goes on in the background.
    QVERIFY(QTest::qWaitFor([&] { return bool(mapper.failure().has_value()); }, 10000));
    QCOMPARE(mapper.failure()->failure, MappingFailure::NoRouter);
    {
        std::lock_guard lock(s->mutex);
        s->found = RouterStatus::Ok;
        // A different outside address tells a mapping made anew from an old one that was merely
        // kept.
        s->external = QStringLiteral("6.0.0.7");
    }
    QVERIFY(QTest::qWaitFor([&] { return bool(mapper.passOn().has_value()); }, 10000));
    QCOMPARE(mapper.passOn()->publicAddress, QStringLiteral("6.0.0.7"));
}

void TestPortMapping::quitWaitsOnlyBoundedForARemoval_data()
{
    QTest::addColumn<bool>("mapped");
    QTest::addColumn<int>("removeTakesMs");
    QTest::newRow("removal answered") << true << 0;
    QTest::newRow("router silent at removal") << true << 5000;
    QTest::newRow("still searching") << false << 0;
}

void TestPortMapping::quitWaitsOnlyBoundedForARemoval()
{
    // With "still searching" the grant is held back, so the mapper is in the middle of asking when
    // it is told to shut down.
    QFETCH(bool, mapped);
    QFETCH(int, removeTakesMs);
    auto s = std::make_shared<Script>();
    s->removeTakes = std::chrono::milliseconds(removeTakesMs);
    s->holdGrant = !mapped;
    QElapsedTimer quit;
    {
        PortMapper mapper({factoryOf(s)});
        mapper.start(1024);
        if (mapped)
            QVERIFY(QTest::qWaitFor([&] { return bool(mapper.passOn().has_value()); }, 10000));
        quit.start();
        // The clock runs from here past the end of the block, so it covers the mapper's destructor
        // too; a destructor that joined a stuck worker would spend the saved time again.
        mapper.shutdown(200ms);
        // Only a router that answers at once has to have recorded the removal by now. In the
        // silent case the quit matters more than the removal.
        if (mapped && removeTakesMs == 0)
            QCOMPARE(s->count("remove"), 1);
    }
    // the bound plus scheduling, far below the router's 5 s
    QVERIFY2(quit.elapsed() < 2500, qPrintable(QString::number(quit.elapsed())));
    // Opened only after the time was taken, so that a worker still held at the gate can finish.
    // The script is shared, so it lives on for such a worker.
    s->openGate();
}

void TestPortMapping::mapperSwitchedOffSendsNothing()
{
    auto s = std::make_shared<Script>();
    PortMapper mapper({factoryOf(s)});
    mapper.start(1024);
    QVERIFY(QTest::qWaitFor([&] { return bool(mapper.passOn().has_value()); }, 10000));
    // Switching off is also a withdrawal: the port goes back to 0 and the existing mapping is
    // removed.
    mapper.setEnabled(false);
    QCOMPARE(mapper.port(), quint16(0));
    QVERIFY(QTest::qWaitFor([&] { return bool(s->count("remove") == 1); }, 10000));
    mapper.stop();
    // While switched off, start() only notes the port. That note is what lets setEnabled(true) ask
    // for 1025 without another start().
    mapper.start(1025);
    QVERIFY(!mapper.isAsking());
    // switched on while listening: asked at once
    mapper.setEnabled(true);
    QVERIFY(QTest::qWaitFor([&] { return bool(s->count("add 1025") == 1); }, 10000));
    // One search for 1024 and one for 1025: the start() made while switched off did not reach the
    // router.
    QCOMPARE(s->count("find"), 2);
}

void TestPortMapping::playerSeesTheAddressToPassOn_data()
{
    QTest::addColumn<RouterStatus>("found");
    QTest::addColumn<QString>("external");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("status");   // %1: the listening port
    QTest::addColumn<QString>("passOn");   // %2: the public port
    QTest::addColumn<bool>("turkish");

    QTest::newRow("mapped") << RouterStatus::Ok << "6.0.0.1" << false
                            << "Listening Mode On. Give your friend 6.0.0.1:%1 (opened by NAT-PMP). "
                               "Home network: 192.168.77.10, 10.9.9.9"
                            << "6.0.0.1:%1" << false;
    QTest::newRow("port taken: another one")
        << RouterStatus::Ok << "6.0.0.1" << true
        << "Listening Mode On. Give your friend 6.0.0.1:%2 (opened by NAT-PMP, port %1 was taken). "
           "Home network: 192.168.77.10, 10.9.9.9"
        << "6.0.0.1:%2" << false;
    // Without an answer nothing tells which address the router can see, so the first one from the
    // source is given for forwarding by hand.
    QTest::newRow("no router") << RouterStatus::NoRouter << "" << false
                               << "Listening Mode On. No router answered: forward TCP port %1 to 10.9.9.9 in "
                                  "your router, or let your friend listen and you connect."
                               << "" << false;
    QTest::newRow("behind the provider's NAT")
        << RouterStatus::Ok << "100.64.0.1" << false
        << "Listening Mode On. Your router is behind another NAT (your provider's or a second router): "
           "friends cannot reach you here. Let your friend listen and you connect."
        << "" << false;
    QTest::newRow("Turkish: mapped")
        << RouterStatus::Ok << "6.0.0.1" << true
        << "Bağlantı bekleniyor. Arkadaşınıza verin: 6.0.0.1:%2 (NAT-PMP ile açıldı, %1 portu başka bir "
           "bilgisayarda). Ev ağı: 192.168.77.10, 10.9.9.9"
        << "6.0.0.1:%2" << true;
    QTest::newRow("Turkish: no router")
        << RouterStatus::NoRouter << "" << false
        << "Bağlantı bekleniyor. Hiçbir yönlendirici yanıt vermedi: yönlendiricinizde TCP %1 portunu 10.9.9.9 "
           "adresine yönlendirin ya da arkadaşınız bağlantı beklesin, siz bağlanın."
        << "" << true;
}

void TestPortMapping::playerSeesTheAddressToPassOn()
{
    QFETCH(RouterStatus, found);
    QFETCH(QString, external);
    QFETCH(bool, taken);
    QFETCH(QString, status);
    QFETCH(QString, passOn);
    QFETCH(bool, turkish);
    // The language is a setting of the whole program. The guard below puts English back even when
    // a failing check leaves the function early, so later rows are not shown in Turkish.
    installLanguage(turkish ? TLanguage::turkish : TLanguage::english);
    const auto english = qScopeGuard([] { installLanguage(TLanguage::english); });

    PeerLink link(0);
    ScriptedPrompts prompts;
    NoView view;
    ConnectionManager manager(link, prompts, view);
    // Fixed addresses in place of the machine's own, so that the expected texts can be written
    // out.
    manager.setLocalAddressSource([] { return QStringList{"10.9.9.9", "192.168.77.10"}; });
    auto s = std::make_shared<Script>();
    s->method = RouterProtocol::Method::NatPmp;
    s->found = found;
    s->external = external;
    s->chooses = true;
    // Keeps the router waiting so that the "Asking your router" status can be seen, and so that
    // the taken port can be set: it is known only once the link listens.
    s->holdGrant = true;
    PortMapper mapper({factoryOf(s)});
    manager.setPortMapper(&mapper);
    manager.FileListenItemClick();
    const quint16 port = link.serverPort();
    if (taken)
        s->taken = {port};
    // When the port is taken, the scripted router hands out the next one.
    const QString publicPort = QString::number(taken ? port + 1 : port);
    // listening already, while the router is asked
    QVERIFY(link.isListening());
    if (!turkish)
        QCOMPARE(view.status, QStringLiteral("Listening Mode On. Asking your router to open port %1... Home network: "
                                         "10.9.9.9, 192.168.77.10").arg(port));
    s->openGate();
    // Runs the event loop until the answer has reached the mapper in this thread; only then has
    // the manager put the final status into the view.
    QVERIFY(QTest::qWaitFor([&] { return bool(!mapper.isAsking()); }, 10000));
    QCOMPARE(view.status, filled(status, port, publicPort));
    QCOMPARE(manager.passOnAddress(), filled(passOn, port, publicPort));
    const QString box = manager.myAddressText();
    // Only the English opening is compared here, and only where there is an address to pass on.
    // The line after it checks for all rows that the home network is named in the chosen language.
    if (!passOn.isEmpty() && !turkish)
        QVERIFY2(box.startsWith(QStringLiteral("Your IP address is : ") + filled(passOn, port, publicPort)), qPrintable(box));
    QVERIFY2(box.contains(turkish ? QStringLiteral("Ev ağı: ") : QStringLiteral("Home network: ")), qPrintable(box));
    // Listen off takes the mapping back
    manager.FileListenItemClick();
    QVERIFY(view.status.isEmpty());
    QVERIFY(manager.passOnAddress().isEmpty());
    // Rows without a mapping have nothing to take back, so a removal is waited for only where an
    // address was given out.
    if (!passOn.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(s->count("remove"), 1, 10000);
}

QTEST_MAIN(TestPortMapping)
#include "tst_net_port_mapping.moc"
