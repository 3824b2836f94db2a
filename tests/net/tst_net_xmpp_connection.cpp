// The connection serves one peer port for both roads: a match the XMPP road starts is the
// port's peer (its messages come on as the TCP road's, a new match keeps it, its end is the
// port's lost peer), nothing of the road reaches the match outside one, and a TCP peer that
// comes meanwhile ends the XMPP match first. The road's signals are raised here by hand; the
// lines themselves travel in the namespaces test.
#include "net/connection_manager.h"
#include "net/peer_link.h"
#include "net/xmpp/xmpp_road.h"
#include "scripted_prompts.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

using namespace kodavci;

namespace {
struct RecordingView : NetworkView {
    QStringList statuses;
    void setStatusText(const QString &text) override { statuses << text; }
    void setListenChecked(bool) override {}
};

struct Game {
    Game() : link(0), manager(link, prompts, view)
    {
        manager.setLocalAddressSource([] { return QStringList{"10.0.0.5"}; });
        manager.setXmppRoad(&road);
        QObject::connect(&manager, &ConnectionManager::messageReceived,
                         [this](const PeerMessage &m) { events << QStringLiteral("message ") + formatPeerMessage(m); });
        QObject::connect(&manager, &ConnectionManager::peerEstablished, [this] { events << QStringLiteral("established"); });
        QObject::connect(&manager, &ConnectionManager::peerLost, [this] { events << QStringLiteral("lost"); });
    }
    PeerLink link;
    ScriptedPrompts prompts;
    RecordingView view;
    ConnectionManager manager;
    XmppRoad road;
    QStringList events;
};
} // namespace

class TestNetXmppConnection : public QObject {
    Q_OBJECT
private slots:
    void anXmppMatchIsThePortsPeer()
    {
        Game g;
        emit g.road.messageReceived(PeerCode{codeFromText(QStringView(u"1234"))});
        QVERIFY(g.events.isEmpty());
        emit g.road.peerEstablished();
        QVERIFY(g.manager.overXmpp());
        QVERIFY(g.view.statuses.last().startsWith(QStringLiteral("Connected over XMPP: ")));
        emit g.road.messageReceived(PeerCode{codeFromText(QStringView(u"1234"))});
        emit g.road.messageReceived(PeerChat{QStringLiteral("merhaba")});
        // a new match keeps the peer, which is sent the new code
        const PeerPort::InternetStart start = g.manager.startInternetMatch();
        QVERIFY(!start.listening);
        QVERIFY(start.peerStaysConnected);
        QVERIFY(!g.link.isListening());
        emit g.road.peerLost();
        QVERIFY(!g.manager.overXmpp());
        QCOMPARE(g.view.statuses.last(), QStringLiteral("Disconnected."));
        emit g.road.messageReceived(PeerGuess{codeFromText(QStringView(u"5678"))});
        emit g.road.peerLost();
        QCOMPARE(g.events, (QStringList{"established", "message !1234", "message *merhaba", "lost"}));
    }

    void closingTheClientEndsTheXmppMatch()
    {
        Game g;
        emit g.road.peerEstablished();
        g.manager.closeClient();
        QVERIFY(!g.manager.overXmpp());
        QCOMPARE(g.events, (QStringList{"established", "lost"}));
        // the port's own road again
        QVERIFY(g.manager.startInternetMatch().listening);
    }

    void anXmppMatchLetsTheTcpSocketsGo()
    {
        Game g;
        g.manager.FileListenItemClick();
        QVERIFY(g.link.isListening());
        emit g.road.peerEstablished();
        QVERIFY(!g.link.isListening());
        QVERIFY(!g.manager.listenChecked());
    }

    void aTcpPeerEndsTheXmppMatchFirst()
    {
        Game g;
        emit g.road.peerEstablished();
        g.manager.FileListenItemClick();
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, g.link.serverPort());
        QVERIFY(peer.waitForConnected(20000));
        peer.write("!1234\n");
        QTRY_VERIFY_WITH_TIMEOUT(g.events.size() >= 4, 20000);
        QCOMPARE(g.events, (QStringList{"established", "lost", "established", "message !1234"}));
        QVERIFY(!g.manager.overXmpp());
        QVERIFY(g.link.hasServerPeer());
    }
};

QTEST_GUILESS_MAIN(TestNetXmppConnection)
#include "tst_net_xmpp_connection.moc"
