// The desktop's keyring as the game reaches it, on a session bus of the test's own: without a
// secret service every request answers "no keyring", later and never on the window thread's
// time; with one that never answers, the window thread goes on and the game still ends.
#include "ui/xmpp/password_vault.h"

#include "private_bus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace kodavci;

// A secret service that takes every call and answers none of them.
class SilentSecrets : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Service")
public slots:
    void OpenSession(const QString &, const QDBusVariant &) { hold(); }
    void SearchItems(const QVariantMap &) { hold(); }
    void Unlock(const QList<QDBusObjectPath> &) { hold(); }

private:
    void hold()
    {
        setDelayedReply(true);
        held.append(message());
    }
    QList<QDBusMessage> held;
};

Q_DECLARE_METATYPE(kodavci::PasswordVault::Outcome)

class TestXmppKeyring : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void withoutSecretService();
    void silentSecretServiceHoldsNothing();

private:
    std::unique_ptr<PrivateBus> m_bus;
};

void TestXmppKeyring::initTestCase()
{
    qRegisterMetaType<PasswordVault::Outcome>();
    m_bus = std::make_unique<PrivateBus>();
    if (!m_bus->isRunning())
        QSKIP("dbus-daemon is not installed (package dbus-daemon): no session bus to test on");
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
}

void TestXmppKeyring::cleanupTestCase()
{
    m_bus.reset();
}

void TestXmppKeyring::withoutSecretService()
{
    KeyringVault vault;
    QSignalSpy read(&vault, &PasswordVault::readFinished);
    QSignalSpy written(&vault, &PasswordVault::writeFinished);
    QElapsedTimer asking;
    asking.start();
    vault.read(QStringLiteral("amy@example.org"));
    vault.write(QStringLiteral("amy@example.org"), QStringLiteral("pw"));
    QVERIFY(asking.elapsed() < 20);
    QVERIFY(read.isEmpty());  // answered later, never from inside the call
    QTRY_COMPARE(read.count(), 1);
    QTRY_COMPARE(written.count(), 1);
    QCOMPARE(read.first().at(1).value<PasswordVault::Outcome>(), PasswordVault::Outcome::noKeyring);
    QCOMPARE(read.first().at(0).toString(), QStringLiteral("amy@example.org"));
    QVERIFY(read.first().at(2).toString().isEmpty());
    QCOMPARE(written.first().at(1).value<PasswordVault::Outcome>(), PasswordVault::Outcome::noKeyring);
}

void TestXmppKeyring::silentSecretServiceHoldsNothing()
{
    QDBusConnection server = m_bus->connect(QStringLiteral("secrets"));
    SilentSecrets secrets;
    QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/secrets"), &secrets,
                                  QDBusConnection::ExportAllSlots));
    QVERIFY(server.registerService(QStringLiteral("org.freedesktop.secrets")));

    QElapsedTimer lifetime;
    lifetime.start();
    {
        KeyringVault vault;
        QElapsedTimer asking;
        asking.start();
        vault.read(QStringLiteral("amy@example.org"));
        vault.write(QStringLiteral("amy@example.org"), QStringLiteral("pw"));
        QVERIFY(asking.elapsed() < 20);
        // the window thread keeps turning while the keyring says nothing
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setInterval(5);
        connect(&ticker, &QTimer::timeout, [&] { longest = qMax(longest, sinceTick.restart()); });
        sinceTick.start();
        ticker.start();
        QTest::qWait(500);
        QVERIFY2(longest < 50, qPrintable(QString::number(longest)));
        lifetime.restart();
    }
    // and the end of the program is not held by it for long
    QVERIFY2(lifetime.elapsed() < 1500, qPrintable(QString::number(lifetime.elapsed())));
    server.unregisterService(QStringLiteral("org.freedesktop.secrets"));
}

QTEST_GUILESS_MAIN(TestXmppKeyring)
#include "tst_xmpp_keyring.moc"
