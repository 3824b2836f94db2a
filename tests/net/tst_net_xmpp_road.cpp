// The road as the window thread sees it, without a server: nothing runs until a log-in, a
// failed log-in is told once with its failure, a server that accepts and says nothing runs into
// the deadline, and destroying the road while its thread is held in the library returns at once.
#include "net/xmpp/xmpp_road.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace kodavci;

Q_DECLARE_METATYPE(kodavci::XmppFailure)
Q_DECLARE_METATYPE(kodavci::XmppState)

namespace {
int threads()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

XmppAccount localAccount(quint16 port)
{
    XmppAccount a;
    a.jid = QStringLiteral("alice@kodavci.test");
    a.password = QStringLiteral("alice-pass");
    a.host = QStringLiteral("127.0.0.1");
    a.port = port;
    return a;
}

// Accepts and never says a word.
struct SilentServer {
    QTcpServer server;
    QList<QTcpSocket *> held;
    SilentServer()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = server.nextPendingConnection())
                held << s;
        });
    }
};
// Offers STARTTLS, says <proceed/>, then nothing: the library's TLS handshake waits inside one
// call for as long as the server is silent.
struct StallingServer {
    QTcpServer server;
    QList<QTcpSocket *> held;
    StallingServer()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                held << s;
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                    const QByteArray in = s->readAll();
                    if (in.contains("<stream:stream"))
                        s->write("<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                                 "xmlns:stream='http://etherx.jabber.org/streams' id='s1' from='kodavci.test' "
                                 "version='1.0'><stream:features><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'>"
                                 "<required/></starttls></stream:features>");
                    if (in.contains("<starttls"))
                        s->write("<proceed xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>");
                });
            }
        });
    }
};
} // namespace

class TestXmppRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qRegisterMetaType<XmppFailure>();
        qRegisterMetaType<XmppState>();
    }

    void nothingRunsBeforeALogIn()
    {
        const int before = threads();
        {
            XmppRoad road;
            road.send(PeerChat{QStringLiteral("nobody")});
            road.endMatch();
            road.joinRoom(QStringLiteral("lobby@conference.example"), QStringLiteral("me"));
            road.setLobbyState(LobbyState::Looking, 1500);
            road.sayInRoom(QStringLiteral("hello"));
            road.acceptInvitation();
            road.declineInvitation();
            road.invite(QStringLiteral("bob@example"));
            road.leaveRoom();
            QCOMPARE(threads(), before);
            QCOMPARE(road.state(), XmppState::Offline);
        }
        QCOMPARE(threads(), before);
    }

    void refusedConnection()
    {
        // a port nothing listens on
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        XmppRoad road;
        QSignalSpy failed(&road, &XmppRoad::failed);
        QSignalSpy states(&road, &XmppRoad::stateChanged);
        road.logIn(localAccount(port));
        QCOMPARE(road.state(), XmppState::Connecting);
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.at(0).at(0).value<XmppFailure>(), XmppFailure::ServerNotFound);
        QCOMPARE(failed.at(0).at(1).toString(), QStringLiteral("kodavci.test"));
        QCOMPARE(road.state(), XmppState::Offline);
        // told once: no retry of a log-in that never got through
        QTest::qWait(300);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(states.size(), 2);
    }

    void silentServerRunsIntoTheDeadline()
    {
        SilentServer silent;
        XmppRoad road;
        XmppTimings t;
        t.logInDeadline = std::chrono::milliseconds(300);
        road.setTimings(t);
        QSignalSpy failed(&road, &XmppRoad::failed);
        QElapsedTimer clock;
        clock.start();
        road.logIn(localAccount(silent.server.serverPort()));
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.at(0).at(0).value<XmppFailure>(), XmppFailure::TimedOut);
        QVERIFY2(clock.elapsed() >= 250 && clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(road.state(), XmppState::Offline);
        QTest::qWait(200);
        QCOMPARE(failed.size(), 1);
    }

    void handshakeHeldInTheLibrary()
    {
        StallingServer stalling;
        XmppRoad road;
        XmppTimings t;
        t.logInDeadline = std::chrono::milliseconds(300);
        road.setTimings(t);
        QSignalSpy failed(&road, &XmppRoad::failed);
        QElapsedTimer clock;
        clock.start();
        road.logIn(localAccount(stalling.server.serverPort()));
        // the window thread answers the player, whatever the thread is held in
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.at(0).at(0).value<XmppFailure>(), XmppFailure::TimedOut);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(road.state(), XmppState::Offline);
    }

    void quitDoesNotWaitForTheThread()
    {
        StallingServer silent;
        QElapsedTimer clock;
        {
            XmppRoad road;
            road.logIn(localAccount(silent.server.serverPort()));
            // the handshake has begun: the thread is inside the library's call
            QTRY_VERIFY(!silent.held.isEmpty());
            QTest::qWait(200);
            clock.start();
        }
        QVERIFY2(clock.elapsed() < 50, qPrintable(QString::number(clock.elapsed())));
        // the thread drops the connection on its own
        QTRY_COMPARE_WITH_TIMEOUT(silent.held.first()->state(), QAbstractSocket::UnconnectedState, 3000);
    }
};

QTEST_GUILESS_MAIN(TestXmppRoad)
#include "tst_net_xmpp_road.moc"
