// A stand-in for the Avahi daemon on a private D-Bus that the test starts: it answers the
// calls the game makes, records them, and sends the signals a test asks for.
#pragma once

#include "private_bus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QMap>
#include <QObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QTimer>

namespace kodavci {

// Answers the D-Bus calls for a whole object tree in one handler, which logs each call and then
// picks the reply by member name alone. The public fields are its script: a test sets them, and
// the handler reads them as a call arrives. AddService parks a name under its group's path, Commit
// publishes it or reports a collision, and Reset or Free drops it. Browser signals go out only
// when a test asks for them, and they need the path that ServiceBrowserPrepare sets first.
class FakeAvahi : public QDBusVirtualObject {
public:
    struct Call {
        QString path;
        QString member;
        QList<QVariant> arguments;
    };
    struct Resolution {
        QString address;
        quint16 port = 0;
        uint flags = 0;  // the answer's own flags (8: this machine's)
    };

    explicit FakeAvahi(const QDBusConnection &bus) : m_bus(bus)
    {
        // QtDBus can only marshal a list of byte arrays once the type is registered; the TXT
        // records in the ResolveService answer are one.
        qDBusRegisterMetaType<QList<QByteArray>>();
        // SubPath sends calls for every path below the root here too, so new groups and browsers
        // need no registration of their own.
        m_bus.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath);
    }
    ~FakeAvahi() override { m_bus.unregisterObject(QStringLiteral("/")); }

    // The daemon comes and goes as its bus name does.
    bool appear() { return m_bus.registerService(QStringLiteral("org.freedesktop.Avahi")); }
    // Only the name goes. The object stays registered, and calls, published and the pending names
    // keep their contents across a leave and a new appear.
    bool leave() { return m_bus.unregisterService(QStringLiteral("org.freedesktop.Avahi")); }

    QString hostName = QStringLiteral("alice");
    bool hung = false;            // takes every call and never answers
    bool statesBeforeCommitReply = false;  // the group's signals overtake Commit's answer
    QSet<QString> localNames;     // AddService says another program here has the name
    QSet<QString> remoteNames;    // Commit ends in a collision with another machine
    // A key joins the name and the protocol number of the request, so "bob/0" answers for protocol
    // 0 and leaves "bob/1" to time out.
    QMap<QString, Resolution> resolutions;  // "name/protocol" -> the answer; absent: timeout error
    // Negative answers at once, within the call; 0 already goes through the event loop.
    int resolveTakesMs = -1;      // the answer to ResolveService comes this much later
    QSet<QString> failOnce;       // names whose next resolve fails as a busy daemon's would
    int resolvesPending = 0;
    QList<Call> calls;
    QString browserPath;          // the last browser made

    QStringList members() const
    {
        QStringList out;
        for (const Call &c : calls)
            out << c.member;
        return out;
    }
    // Matches the member on any object; compare Call::path to tell one group's calls from
    // another's.
    QList<Call> callsOf(const QString &member) const
    {
        QList<Call> out;
        for (const Call &c : calls)
            if (c.member == member)
                out << c;
        return out;
    }
    // The name of every service currently committed, by group.
    QMap<QString, QString> published;

    void itemNew(int interface, int protocol, const QString &name, uint flags)
    {
        item(QStringLiteral("ItemNew"), interface, protocol, name, flags);
    }
    void itemRemove(int interface, int protocol, const QString &name)
    {
        item(QStringLiteral("ItemRemove"), interface, protocol, name, 0);
    }
    void allForNow()
    {
        m_bus.send(QDBusMessage::createSignal(browserPath,
                                              QStringLiteral("org.freedesktop.Avahi.ServiceBrowser"),
                                              QStringLiteral("AllForNow")));
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // the fake's state belongs to the test's thread
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            qFatal("the fake Avahi was called outside the test's thread");
        // Logged before the hung check, so a test can see calls that never get an answer.
        calls << Call{message.path(), message.member(), message.arguments()};
        // True tells QtDBus the call was handled. With false it would send an error reply, and the
        // caller would not be left waiting.
        if (hung)
            return true;
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        auto reply = [&](const QList<QVariant> &values = {}) {
            connection.send(message.createReply(values));
        };
        if (member == QLatin1String("GetHostName")) {
            reply({hostName});
        } else if (member == QLatin1String("GetVersionString")) {
            reply({QStringLiteral("avahi 0.8")});
        } else if (member == QLatin1String("EntryGroupNew")) {
            // Groups and browsers share one counter, so paths are never reused: a group and then a
            // browser give EntryGroup1 and ServiceBrowser2.
            reply({QVariant::fromValue(QDBusObjectPath(
                QStringLiteral("/Client1/EntryGroup%1").arg(++m_objects)))});
        } else if (member == QLatin1String("ServiceBrowserPrepare")) {
            browserPath = QStringLiteral("/Client1/ServiceBrowser%1").arg(++m_objects);
            reply({QVariant::fromValue(QDBusObjectPath(browserPath))});
        } else if (member == QLatin1String("GetAlternativeServiceName")) {
            // Always appends, so "alice" gives "alice #2" and a second round gives "alice #2 #2".
            reply({args.value(0).toString() + QStringLiteral(" #2")});
        } else if (member == QLatin1String("AddService")) {
            const QString name = args.value(3).toString();
            if (localNames.contains(name)) {
                connection.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.Avahi.CollisionError"),
                    QStringLiteral("Local name collision")));
            } else {
                // Held by group path until Commit; a second AddService on the same group replaces
                // the name.
                m_pending[message.path()] = name;
                reply();
            }
        } else if (member == QLatin1String("Commit")) {
            if (!statesBeforeCommitReply)
                reply();
            // Taking the name empties the slot, so a collided name is left in neither map.
            const QString name = m_pending.take(message.path());
            // State 1 always comes first, then 3 for a collision or 2 once the name is in
            // published.
            groupState(message.path(), 1);
            if (remoteNames.contains(name)) {
                groupState(message.path(), 3);
            } else {
                published[message.path()] = name;
                groupState(message.path(), 2);
            }
            if (statesBeforeCommitReply)
                reply();
        } else if (member == QLatin1String("Reset") || member == QLatin1String("Free")) {
            m_pending.remove(message.path());
            published.remove(message.path());
            reply();
        } else if (member == QLatin1String("ResolveService")) {
            const QString name = args.value(2).toString();
            const int protocol = args.value(1).toInt();
            const auto found = resolutions.constFind(name + QLatin1Char('/') + QString::number(protocol));
            QDBusMessage answer;
            // The lookup is tested first, so a name without a resolution keeps its failOnce entry;
            // otherwise remove() uses the entry up and the next resolve succeeds.
            if (found == resolutions.constEnd() || failOnce.remove(name)) {
                answer = message.createErrorReply(QStringLiteral("org.freedesktop.Avahi.TimeoutError"),
                                                  QStringLiteral("Timeout reached"));
            } else {
                // The order and the D-Bus types form the reply's signature. The port must stay a
                // quint16, as a plain int would be marshalled as another type.
                answer = message.createReply(QList<QVariant>{
                    args.value(0), args.value(1), name, args.value(3), args.value(4),
                    hostName + QStringLiteral(".local"), args.value(5), found->address,
                    QVariant::fromValue<quint16>(found->port),
                    QVariant::fromValue(QList<QByteArray>{QByteArrayLiteral("txtvers=1")}), found->flags});
            }
            if (resolveTakesMs < 0) {
                connection.send(answer);
            } else {
                ++resolvesPending;
                // The answer is captured as built, so later changes to resolutions don't alter it.
                // With m_timers as context, destroying the fake cancels the callback, which uses
                // this.
                QTimer::singleShot(resolveTakesMs, &m_timers, [this, answer] {
                    --resolvesPending;
                    m_bus.send(answer);
                });
            }
        } else {
            reply();  // Start and the like
        }
        return true;
    }
    QString introspect(const QString &) const override { return QString(); }

private:
    void groupState(const QString &path, int state)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.Avahi.EntryGroup"), QStringLiteral("StateChanged"));
        signal << state << QString();
        m_bus.send(signal);
    }
    // Signals come from the newest browser's path; after a second ServiceBrowserPrepare the
    // earlier browser gets no more.
    void item(const QString &member, int interface, int protocol, const QString &name, uint flags)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            browserPath, QStringLiteral("org.freedesktop.Avahi.ServiceBrowser"), member);
        signal << interface << protocol << name << QStringLiteral("_kodavci._tcp")
               << QStringLiteral("local") << flags;
        m_bus.send(signal);
    }

    QDBusConnection m_bus;
    QObject m_timers;  // the late answers go with the fake
    QMap<QString, QString> m_pending;
    int m_objects = 0;
};

} // namespace kodavci
