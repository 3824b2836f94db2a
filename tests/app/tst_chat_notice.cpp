// A chat line that arrives while none of the game's windows is in front is told through the
// desktop's notification service, once for the lines waiting, and taken back once they are
// read; without a service or a bus nothing is said. The test runs a session bus of its own
// with a stand-in for the service.
#include "ui/chat_window.h"
#include "ui/desktop_notice.h"
#include "private_bus.h"
#include "window_fixture.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QVariantMap>
#include <memory>

using namespace kodavci;

// What a notification service is asked, answered as one would.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notice {
        QString app;
        uint replaces;
        QString summary;
        QVariantMap hints;
    };
    QList<Notice> notices;
    QList<uint> closed;
    int pings = 0;

public slots:
    uint Notify(const QString &app, uint replaces, const QString &, const QString &summary,
                const QString &, const QStringList &, const QVariantMap &hints, int)
    {
        notices.append({app, replaces, summary, hints});
        return replaces ? replaces : uint(notices.size());
    }
    void CloseNotification(uint id) { closed.append(id); }
    // not the service's: the test's mark that what the game sent before it has come
    void Ping() { ++pings; }
};

class TestChatNotice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void lineInTheBackground();
    void lineWithTheGameInFront();
    void noServiceOrNoBus();

private:
    void lineArrives(WindowFixture &f, const QString &text);
    // sends through the game's own connection to `service` and waits for the answer: on one
    // connection the bus keeps the order, so whatever the game sent there before has come
    void roundTrip(const QString &service, const QString &path, const QString &interface,
                   const QString &method);
    QTemporaryDir m_dir;
    QString storePath() const { return m_dir.filePath(QStringLiteral("statistics.ini")); }
    std::unique_ptr<PrivateBus> m_bus;
    QString m_address;
    NotificationService m_service;
    bool m_registered = false;
};

void TestChatNotice::initTestCase()
{
    m_bus = std::make_unique<PrivateBus>();
    if (!m_bus->isRunning())
        QSKIP("dbus-daemon is not installed (package dbus-daemon): no session bus to test on");
    m_address = m_bus->address();
    // before the game's first use of the bus, which keeps the one it found
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    QDBusConnection server = QDBusConnection::connectToBus(m_address, QStringLiteral("service"));
    QVERIFY(server.isConnected());
    QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_service,
                                  QDBusConnection::ExportAllSlots));
}

void TestChatNotice::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    m_bus.reset();
}

void TestChatNotice::init()
{
    QFile::remove(storePath());
    m_service.notices.clear();
    m_service.closed.clear();
    m_service.pings = 0;
    QDBusConnection server(QStringLiteral("service"));
    if (!m_registered)
        m_registered = server.registerService(QStringLiteral("org.freedesktop.Notifications"));
    QVERIFY(m_registered);
}


void TestChatNotice::lineArrives(WindowFixture &f, const QString &text)
{
    // as the connection reports a peer's chat line, so the program's own routing hands it on
    emit f.game->connection().messageReceived(PeerChat{text});
}

void TestChatNotice::roundTrip(const QString &service, const QString &path,
                               const QString &interface, const QString &method)
{
    const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(
        QDBusMessage::createMethodCall(service, path, interface, method));
    QTRY_VERIFY_WITH_TIMEOUT(call.isFinished(), 30000);
    QCoreApplication::processEvents();
}

void TestChatNotice::lineInTheBackground()
{
    WindowFixture f(storePath());
    f.next.mode = 3;
    f.startUp();
    QApplication::setActiveWindow(nullptr);
    lineArrives(f, QStringLiteral("hello"));
    lineArrives(f, QStringLiteral("are you there?"));
    QTRY_COMPARE_WITH_TIMEOUT(m_service.notices.size(), 1, 30000);
    // one notice for both lines
    roundTrip(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
              QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Ping"));
    QCOMPARE(m_service.notices.size(), 1);
    const NotificationService::Notice notice = m_service.notices.constFirst();
    QCOMPARE(notice.app, QStringLiteral("Kodavci"));
    QCOMPARE(notice.replaces, 0u);
    QCOMPARE(notice.summary, QStringLiteral("New chat line"));
    QCOMPARE(notice.hints.value(QStringLiteral("desktop-entry")).toString(),
             QString::fromLatin1(DesktopNotice::kDesktopEntry));
    // read: the notice goes, and the next line in the background brings a new one
    f.window->findChild<QAction *>(QStringLiteral("ChatItem"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(m_service.closed, QList<uint>{1}, 30000);
    f.window->family().chatWindow()->hide();
    QApplication::setActiveWindow(nullptr);
    lineArrives(f, QStringLiteral("still there?"));
    QTRY_COMPARE_WITH_TIMEOUT(m_service.notices.size(), 2, 30000);
    QCOMPARE(m_service.notices.at(1).replaces, 0u);
    QVERIFY(f.prompts.texts(QStringLiteral("error")).isEmpty());
}

void TestChatNotice::lineWithTheGameInFront()
{
    WindowFixture f(storePath());
    f.next.mode = 3;
    f.startUp();
    QApplication::setActiveWindow(f.window);
    lineArrives(f, QStringLiteral("hello"));
    QVERIFY(f.window->family().chatLineWaiting());
    // the marks in the window are seen: nothing goes to the service
    roundTrip(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
              QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Ping"));
    QCOMPARE(m_service.pings, 1);
    QVERIFY(m_service.notices.isEmpty());
}

void TestChatNotice::noServiceOrNoBus()
{
    QDBusConnection server(QStringLiteral("service"));
    QVERIFY(server.unregisterService(QStringLiteral("org.freedesktop.Notifications")));
    m_registered = false;
    {
        WindowFixture f(storePath());
        f.next.mode = 3;
        f.startUp();
        QApplication::setActiveWindow(nullptr);
        lineArrives(f, QStringLiteral("hello"));
        QVERIFY(f.window->family().chatLineWaiting());
        // the bus's answer that nobody serves the name comes, and is only logged
        QSignalSpy shown(f.window->findChild<DesktopNotice *>(), &DesktopNotice::shown);
        roundTrip(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
        QCOMPARE(shown.size(), 0);
        QVERIFY(f.prompts.texts(QStringLiteral("error")).isEmpty());
    }
    // no bus announced: no attempt, and no bus started for it
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", m_dir.path().toUtf8());
    DesktopNotice notice;
    const bool sent = notice.show(QStringLiteral("summary"), QStringLiteral("body"));
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_RUNTIME_DIR", runtime);
    QVERIFY(!sent);
}

QTEST_MAIN(TestChatNotice)
#include "tst_chat_notice.moc"
