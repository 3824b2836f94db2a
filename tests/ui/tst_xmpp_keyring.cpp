// The desktop's keyring as the game reaches it, on a session bus of the test's own: without a
// secret service every request answers "no keyring", later and never on the window thread's
// time; with one, the password is kept, found and forgotten there and in no file; with one
// that never answers, the window thread goes on and the game still ends.
#include "ui/xmpp/password_vault.h"

#include "private_bus.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusConnectionInterface>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace kodavci;

// A secret service that takes every call, on any of its paths, and answers none of them.
class SilentSecrets : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return QString(); }
    // Returning true tells Qt the message has been dealt with, so Qt sends no error reply of its
    // own. The caller is left waiting until it gives up.
    bool handleMessage(const QDBusMessage &m, const QDBusConnection &) override
    {
        // The copy of the message is what the test later checks to see that a request really
        // reached the service.
        held.append(m);
        return true;
    }
    QList<QDBusMessage> held;
};

// A secret as the service hands it out: session, parameters, value, content type.
struct SecretValue {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
// Needed for SecretValue to travel in a QVariant and for QMetaType::fromType in GetSecrets; the
// D-Bus side of the type is registered in initTestCase.
Q_DECLARE_METATYPE(SecretValue)
QDBusArgument &operator<<(QDBusArgument &a, const SecretValue &s)
{
    // The structure brackets make the four fields one D-Bus struct. Their order is the wire
    // format, so this operator, the reading one below and the unpacking in CreateItem must change
    // together.
    a.beginStructure();
    a << s.session << s.parameters << s.value << s.contentType;
    a.endStructure();
    return a;
}
const QDBusArgument &operator>>(const QDBusArgument &a, SecretValue &s)
{
    a.beginStructure();
    a >> s.session >> s.parameters >> s.value >> s.contentType;
    a.endStructure();
    return a;
}

// A secret service that keeps what it is given in memory: the few calls libsecret makes to
// store, look up and clear a password, with plain (unencrypted) sessions.
class MemorySecrets : public QDBusVirtualObject {
public:
    struct Item {
        QMap<QString, QString> attributes;
        QByteArray secret;
    };
    QMap<QString, Item> items;  // by object path
    QStringList calls;

    QString introspect(const QString &) const override { return QString(); }
    // Calls to any object path end here and are told apart by member name alone, except property
    // calls, which are caught first by interface. Each branch fills in one reply, and the single
    // send at the end delivers it.
    bool handleMessage(const QDBusMessage &m, const QDBusConnection &bus) override
    {
        const QString member = m.member();
        calls << member;
        const QList<QVariant> args = m.arguments();
        QDBusMessage reply;
        // GetAll gets an empty map rather than an error, so a client proxy that loads properties
        // when it is created can carry on. Other property calls are refused.
        if (m.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            reply = member == QLatin1String("GetAll") ? m.createReply(QVariant::fromValue(QVariantMap()))
                                                      : m.createErrorReply(QDBusError::InvalidArgs, "no such property");
        } else if (member == QLatin1String("OpenSession")) {
            // libsecret asks for an encrypted session first and falls back to "plain" when told
            // NotSupported. Another error name here would stop that fallback, and with it the
            // storing of passwords.
            if (args.value(0).toString() != QLatin1String("plain"))
                reply = m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"), "plain only");
            else
                reply = m.createReply({QVariant::fromValue(QDBusVariant(QString())),
                                       QVariant::fromValue(QDBusObjectPath("/org/freedesktop/secrets/session/1"))});
        } else if (member == QLatin1String("ReadAlias")) {
            reply = m.createReply(QVariant::fromValue(QDBusObjectPath("/org/freedesktop/secrets/collection/login")));
        } else if (member == QLatin1String("CreateItem")) {
            Item item;
            const QVariantMap properties = qdbus_cast<QVariantMap>(args.value(0));
            // qdbus_cast unpacks the outer map, but the attributes are a map nested in a variant
            // and are still packed at this point. They need an extraction of their own.
            const QDBusArgument attrs = properties.value("org.freedesktop.Secret.Item.Attributes").value<QDBusArgument>();
            attrs >> item.attributes;
            const QDBusArgument secret = args.value(1).value<QDBusArgument>();
            QDBusObjectPath session;
            QByteArray parameters;
            QString contentType;
            // Unpacked field by field in the order of SecretValue. The value goes straight into
            // the item; session, parameters and content type are read to move past them and then
            // dropped.
            secret.beginStructure();
            secret >> session >> parameters >> item.secret >> contentType;
            secret.endStructure();
            QString path;
            // An item with exactly the same attributes lends its path to the new one, so storing a
            // password again for the same account replaces the old entry instead of adding a
            // second.
            for (auto it = items.cbegin(); it != items.cend(); ++it) {
                if (it->attributes == item.attributes)
                    path = it.key();
            }
            if (path.isEmpty())
                path = QStringLiteral("/org/freedesktop/secrets/collection/login/%1").arg(items.size() + 1);
            items.insert(path, item);
            // The second path is the prompt: "/" means none is needed, so the client takes the
            // item as created at once. Delete and Unlock answer in the same way.
            reply = m.createReply({QVariant::fromValue(QDBusObjectPath(path)), QVariant::fromValue(QDBusObjectPath("/"))});
        } else if (member == QLatin1String("SearchItems")) {
            QMap<QString, QString> wanted;
            args.value(0).value<QDBusArgument>() >> wanted;
            QList<QDBusObjectPath> found;
            for (auto it = items.cbegin(); it != items.cend(); ++it) {
                // An item matches when it carries each wanted attribute with the same value;
                // further attributes of its own don't count against it. A search with no
                // attributes matches all items.
                bool all = true;
                for (auto w = wanted.cbegin(); w != wanted.cend(); ++w)
                    all = all && it->attributes.value(w.key()) == w.value();
                if (all)
                    found << QDBusObjectPath(it.key());
            }
            // The first list holds unlocked items, the second locked ones. Nothing here is ever
            // locked, so the second is empty.
            reply = m.createReply({QVariant::fromValue(found), QVariant::fromValue(QList<QDBusObjectPath>())});
        } else if (member == QLatin1String("GetSecrets")) {
            QList<QDBusObjectPath> wanted;
            args.value(0).value<QDBusArgument>() >> wanted;
            QDBusArgument out;
            // The key and value types are given up front so that the reply has its full signature
            // even if no entry follows. This works because initTestCase has registered SecretValue
            // with D-Bus.
            out.beginMap(QMetaType::fromType<QDBusObjectPath>(), QMetaType::fromType<SecretValue>());
            for (const QDBusObjectPath &p : wanted) {
                // A path that is not held, for instance one deleted since the search, is left out
                // of the map instead of failing the whole call.
                if (!items.contains(p.path()))
                    continue;
                out.beginMapEntry();
                out << p << SecretValue{QDBusObjectPath("/org/freedesktop/secrets/session/1"), QByteArray(),
                                        items.value(p.path()).secret, QStringLiteral("text/plain")};
                out.endMapEntry();
            }
            out.endMap();
            reply = m.createReply(QVariant::fromValue(out));
        } else if (member == QLatin1String("Delete")) {
            // The item to delete is named by the path the call was sent to, not by an argument.
            // That is why the tests register this object with SubPath.
            items.remove(m.path());
            reply = m.createReply(QVariant::fromValue(QDBusObjectPath("/")));
        } else if (member == QLatin1String("Unlock")) {
            reply = m.createReply({args.value(0), QVariant::fromValue(QDBusObjectPath("/"))});
        } else {
            // An unexpected call gets an error at once, so the client fails quickly instead of
            // waiting for a timeout.
            reply = m.createErrorReply(QDBusError::UnknownMethod, member);
        }
        bus.send(reply);
        return true;
    }
};

// Lets the tests read the outcome back from the QVariants in which QSignalSpy stores signal
// arguments.
Q_DECLARE_METATYPE(kodavci::PasswordVault::Outcome)

class TestXmppKeyring : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs the slots in the order declared. This one needs a bus on which nobody owns the
    // secrets name yet; the later ones register a service of their own and give the name up at
    // their end.
    void withoutSecretService();
    void rememberedInTheKeyringOnly();
    // alone in its process: libsecret keeps one service connection for the process, and this
    // service never answers
    void silentSecretServiceHoldsNothing();

private:
    std::unique_ptr<PrivateBus> m_bus;
};

void TestXmppKeyring::initTestCase()
{
    qRegisterMetaType<PasswordVault::Outcome>();
    qDBusRegisterMetaType<SecretValue>();
    m_bus = std::make_unique<PrivateBus>();
    // A skip in initTestCase skips all the tests of the class, so none of them runs against the
    // user's real session bus.
    if (!m_bus->isRunning())
        QSKIP("dbus-daemon is not installed (package dbus-daemon): no session bus to test on");
    // Must be set before the first vault is made, since a D-Bus library reads the address when it
    // first connects to the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
}

void TestXmppKeyring::cleanupTestCase()
{
    m_bus.reset();
}

void TestXmppKeyring::withoutSecretService()
{
    KeyringVault vault;
    // Both spies are in place before the calls. For readFinished they record the account at 0, the
    // outcome at 1 and the password at 2.
    QSignalSpy read(&vault, &PasswordVault::readFinished);
    QSignalSpy written(&vault, &PasswordVault::writeFinished);
    QElapsedTimer asking;
    asking.start();
    vault.read(QStringLiteral("amy@example.org"));
    vault.write(QStringLiteral("amy@example.org"), QStringLiteral("pw"));
    // The limit covers both calls together, so neither may wait for a D-Bus answer before it
    // returns.
    QVERIFY(asking.elapsed() < 20);
    QVERIFY(read.isEmpty());  // answered later, never from inside the call
    // The macro turns the event loop while it waits, which is what lets the pending answers
    // arrive.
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
    // Registered before the name is taken, so that whoever sees the name on the bus also finds an
    // object behind it.
    QVERIFY(server.registerVirtualObject(QStringLiteral("/org/freedesktop/secrets"), &secrets,
                                         QDBusConnection::SubPath));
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
        // The longest gap between two ticks, in milliseconds: gaps of 5, 6 and 40 leave 40. A
        // blocked event loop shows up as one long gap.
        qint64 longest = 0;
        QTimer ticker;
        ticker.setInterval(5);
        connect(&ticker, &QTimer::timeout, [&] { longest = qMax(longest, sinceTick.restart()); });
        sinceTick.start();
        ticker.start();
        QTest::qWait(500);
        QVERIFY2(longest < 50, qPrintable(QString::number(longest)));
        QVERIFY(!secrets.held.isEmpty());  // the keyring was asked, and said nothing
        // Restarted as the last statement of the block, so the check after it measures just the
        // destruction of the block's locals, the vault with its two unanswered requests among
        // them.
        lifetime.restart();
    }
    // and the end of the program is not held by it for long
    QVERIFY2(lifetime.elapsed() < 1500, qPrintable(QString::number(lifetime.elapsed())));
    server.unregisterService(QStringLiteral("org.freedesktop.secrets"));
}

void TestXmppKeyring::rememberedInTheKeyringOnly()
{
    QTemporaryDir config;
    // Both variables point into the temporary folder before the vault exists, so a file written
    // under the home or config folder would land where the search at the end looks.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("HOME", config.path().toLocal8Bit());
    QDBusConnection server = m_bus->connect(QStringLiteral("memory"));
    MemorySecrets secrets;
    QVERIFY(server.registerVirtualObject(QStringLiteral("/org/freedesktop/secrets"), &secrets,
                                         QDBusConnection::SubPath));
    QVERIFY(server.registerService(QStringLiteral("org.freedesktop.secrets")));
    const QString password = QStringLiteral("Kq8-only-in-keyring");
    {
        KeyringVault vault;
        QSignalSpy written(&vault, &PasswordVault::writeFinished);
        QSignalSpy read(&vault, &PasswordVault::readFinished);
        vault.write(QStringLiteral("amy@example.org"), password);
        // The read is held back until the write has been confirmed, so it can't overtake it and
        // miss the password.
        QTRY_COMPARE_WITH_TIMEOUT(written.count(), 1, 10000);
        QCOMPARE(written.first().at(1).value<PasswordVault::Outcome>(), PasswordVault::Outcome::done);
        vault.read(QStringLiteral("amy@example.org"));
        // Sent without waiting for the first answer. The checks below rely on answers coming in
        // the order of the questions: amy at 0, bob at 1.
        vault.read(QStringLiteral("bob@example.org"));
        QTRY_COMPARE_WITH_TIMEOUT(read.count(), 2, 10000);
        QCOMPARE(read.at(0).at(1).value<PasswordVault::Outcome>(), PasswordVault::Outcome::done);
        QCOMPARE(read.at(0).at(2).toString(), password);
        // A working keyring without an entry for bob gives notFound, which is distinct from the
        // noKeyring of a bus without a service.
        QCOMPARE(read.at(1).at(1).value<PasswordVault::Outcome>(), PasswordVault::Outcome::notFound);
        vault.remove(QStringLiteral("amy@example.org"));
        // The removal is checked at the service's end: the map is empty once the Delete call has
        // come in.
        QTRY_VERIFY_WITH_TIMEOUT(secrets.items.isEmpty(), 10000);
    }
    // the service held it; no file of the test's home or config folder did
    for (QDirIterator it(config.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        // A file that can't be opened fails the test, since it would otherwise go unsearched.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(!f.readAll().contains(password.toUtf8()), qPrintable(f.fileName()));
    }
    server.unregisterService(QStringLiteral("org.freedesktop.secrets"));
    // The object is a local that is destroyed before the connection declared ahead of it, so it is
    // taken off the bus first.
    server.unregisterObject(QStringLiteral("/org/freedesktop/secrets"));
}

QTEST_GUILESS_MAIN(TestXmppKeyring)
#include "tst_xmpp_keyring.moc"
