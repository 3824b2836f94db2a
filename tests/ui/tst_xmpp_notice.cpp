// An invitation that comes while none of the game's windows is in front is told through the
// desktop's notification service as well, its inviter's name made safe there too; with a
// window of the game in front the box alone says it. A session bus of the test's own with a
// stand-in for the service.
#include "ui/announce.h"
#include "ui/xmpp/xmpp_screens.h"

#include "private_bus.h"
#include "scripted_xmpp.h"

#include <QApplication>
#include <QDBusConnection>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kodavci;

class Notifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList summaries;
    QStringList bodies;

public slots:
    uint Notify(const QString &, uint replaces, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int)
    {
        summaries << summary;
        bodies << body;
        return replaces ? replaces : uint(summaries.size());
    }
    void CloseNotification(uint) {}
};

class TestXmppNotice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void invitationInTheBackground();

private:
    std::unique_ptr<PrivateBus> m_bus;
    Notifications m_service;
};

void TestXmppNotice::initTestCase()
{
    m_bus = std::make_unique<PrivateBus>();
    if (!m_bus->isRunning())
        QSKIP("dbus-daemon is not installed (package dbus-daemon): no session bus to test on");
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
    QDBusConnection server = m_bus->connect(QStringLiteral("notices"));
    QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_service,
                                  QDBusConnection::ExportAllSlots));
    QVERIFY(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
}

void TestXmppNotice::cleanupTestCase()
{
    m_bus.reset();
}

void TestXmppNotice::invitationInTheBackground()
{
    QTemporaryDir dir;
    QWidget window;
    new Announcer(&window);
    ScriptedXmpp xmpp;
    XmppScreensSetup setup;
    setup.service = [&xmpp] { return &xmpp; };
    setup.vault = [] { return std::make_unique<MemoryVault>(); };
    setup.settingsPath = dir.filePath(QStringLiteral("settings.ini"));
    setup.window = &window;
    XmppScreens screens(setup);
    screens.openInvite();  // the service is reached through an item, as in the program
    screens.inviteDialog()->hide();
    QApplication::setActiveWindow(nullptr);
    QTRY_VERIFY(!QApplication::activeWindow());

    const QString hostile = QStringLiteral("<a href='x'>bob</a>\n") + QChar(0x202e) + QStringLiteral("evil");
    emit xmpp.invitationReceived(hostile);
    QTRY_COMPARE(m_service.summaries.size(), 1);
    QCOMPARE(m_service.summaries.first(), QStringLiteral("Invitation"));
    const QString body = m_service.bodies.first();
    // markup escaped for a service that reads it, the rest made visible, the name isolated
    QCOMPARE(body, QStringLiteral("\u2068&lt;a href='x'&gt;bob&lt;/a&gt;\u240a\uFFFDevil\u2069 invites you to a match."));

    // with the game in front, the box is enough
    screens.invitationBox()->hide();
    window.show();
    window.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    emit xmpp.invitationReceived(QStringLiteral("carol@example.org"));
    QTest::qWait(100);
    QCOMPARE(m_service.summaries.size(), 1);
}

QTEST_MAIN(TestXmppNotice)
#include "tst_xmpp_notice.moc"
