/*
 * Runs a table of typed addresses through parseHostPort and formatHostPort with 1024 as the
 * default port. A row gives the text, whether it is accepted, and the host, port and display text
 * expected; accepted ones must also survive being formatted and parsed again.
 */
#include "net/host_port.h"

#include <QtTest>

using namespace kodavci;

class TestNetHostPort : public QObject {
    Q_OBJECT
private slots:
    // Refused rows carry an empty host and port 0 only to fill the columns; parse() returns before
    // it reads them.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("name") << "alice.example" << true << "alice.example" << 1024 << "alice.example";
        QTest::newRow("spaces") << "  10.0.0.2 " << true << "10.0.0.2" << 1024 << "10.0.0.2";
        QTest::newRow("name:port") << "alice:2048" << true << "alice" << 2048 << "alice:2048";
        QTest::newRow("ipv4:port") << "203.0.113.5:1025" << true << "203.0.113.5" << 1025 << "203.0.113.5:1025";
        // The default port is left out when shown, even if it was typed.
        QTest::newRow("ipv4:default") << "203.0.113.5:1024" << true << "203.0.113.5" << 1024 << "203.0.113.5";
        // The last colon must not be taken for a port separator, which would give port 1.
        QTest::newRow("bare ipv6") << "2001:db8::1" << true << "2001:db8::1" << 1024 << "2001:db8::1";
        QTest::newRow("[ipv6]") << "[2001:db8::1]" << true << "2001:db8::1" << 1024 << "2001:db8::1";
        // Brackets come back only together with a port, where they keep it apart from the address.
        QTest::newRow("[ipv6]:port") << "[2001:db8::1]:4000" << true << "2001:db8::1" << 4000 << "[2001:db8::1]:4000";
        QTest::newRow("link-local zone") << "[fe80::1%eth0]:1030" << true << "fe80::1%eth0" << 1030 << "[fe80::1%eth0]:1030";
        QTest::newRow("max port") << "h:65535" << true << "h" << 65535 << "h:65535";
        QTest::newRow("empty") << "   " << false << "" << 0 << "";
        QTest::newRow("no host") << ":1024" << false << "" << 0 << "";
        QTest::newRow("no port") << "alice:" << false << "" << 0 << "";
        QTest::newRow("port 0") << "alice:0" << false << "" << 0 << "";
        // One above the 16-bit range; cut to 16 bits it would become 0.
        QTest::newRow("port too big") << "alice:65536" << false << "" << 0 << "";
        QTest::newRow("port not a number") << "alice:12a" << false << "" << 0 << "";
        // Qt's number conversion accepts a leading plus, so digits alone have to be required
        // separately.
        QTest::newRow("signed port") << "alice:+80" << false << "" << 0 << "";
        QTest::newRow("brackets, not ipv6") << "[alice]:1024" << false << "" << 0 << "";
        QTest::newRow("unclosed bracket") << "[2001:db8::1:1024" << false << "" << 0 << "";
        QTest::newRow("junk after bracket") << "[2001:db8::1]x" << false << "" << 0 << "";
        QTest::newRow("colons, not ipv6") << "a:b:c" << false << "" << 0 << "";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<HostPort> got = parseHostPort(text, 1024);
        QCOMPARE(got.has_value(), valid);
        // A refused text has no value, and reading through the empty optional below would be
        // undefined.
        if (!valid)
            return;
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, formatted);
        QCOMPARE(got->host, host);
        QCOMPARE(int(got->port), port);
        QCOMPARE(formatHostPort(*got, 1024), formatted);
        // what is shown reads back as what it shows
        QCOMPARE(parseHostPort(formatHostPort(*got, 1024), 1024), got);
    }
};

QTEST_GUILESS_MAIN(TestNetHostPort)
#include "tst_net_host_port.moc"
