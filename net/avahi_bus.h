// Speaking to the Avahi daemon over D-Bus: its names and numbers, where it is on the bus, and
// the one way an answer is taken. The calls themselves go through proxies generated from the
// daemon's interface description (net/avahi/); every one is asynchronous with its own short
// timeout, so a hung daemon costs the event loop nothing.
#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QString>
#include <utility>

namespace kodavci::avahi {

inline const QString kService = QStringLiteral("org.freedesktop.Avahi");
inline const QString kCollisionError = QStringLiteral("org.freedesktop.Avahi.CollisionError");
inline const QString kServiceType = QStringLiteral("_kodavci._tcp");
inline const QString kDomain = QStringLiteral("local");

constexpr int kAnyInterface = -1;
constexpr int kAnyProtocol = -1;
constexpr int kProtocolIPv4 = 0;
constexpr int kProtocolIPv6 = 1;

// result flags of a browse item
constexpr uint kFlagLocal = 8;   // published on this machine
constexpr uint kFlagOurOwn = 16; // published through this same bus connection

// entry group states
constexpr int kGroupUncommitted = 0;
constexpr int kGroupRegistering = 1;
constexpr int kGroupEstablished = 2;
constexpr int kGroupCollision = 3;
constexpr int kGroupFailure = 4;

// Long enough for a loaded daemon, short enough that "not running here" is said soon.
constexpr int kDefaultCallTimeoutMs = 3000;

// Hands onReply the answer to call (or its error, also the timeout's) on the event loop,
// unless context is gone by then.
template <typename... Types, typename OnReply>
void whenAnswered(const QDBusPendingReply<Types...> &call, QObject *context, OnReply onReply)
{
    auto *watcher = new QDBusPendingCallWatcher(call, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, onReply = std::move(onReply)] {
                         watcher->deleteLater();
                         onReply(QDBusPendingReply<Types...>(*watcher));
                     });
}

// An error (the daemon's, the bus's or the timeout's) as the log says it.
inline QString errorText(const QDBusError &error)
{
    return error.name() + QStringLiteral(": ") + error.message();
}

// The TXT records' type (aay) known to QtDBus.
void registerTypes();

// Where the daemon is: the unique name of the connection that holds the daemon's name, which
// the proxies are built on. (A proxy built on the well-known name would ask the bus for its
// owner and wait for the answer.) The owner is asked for without waiting, and every change of
// owner (the daemon starts, leaves or is replaced) is told as it happens.
class Daemon : public QObject {
    Q_OBJECT
public:
    explicit Daemon(const QDBusConnection &bus, QObject *parent = nullptr);

    // Empty while the daemon is not known to be on the bus.
    QString owner() const { return m_owner; }
    // Asks the bus for the owner, unless it is known or already asked for; a daemon the bus
    // can start on demand is started, as a call to its name would. The answer comes as
    // ownerChanged() or notFound().
    void find(int timeoutMs);

signals:
    // A new owner, or none: the daemon left.
    void ownerChanged(const QString &owner);
    void notFound(const QString &why);

private:
    void askOwner(int timeoutMs, bool mayStart);
    void startDaemon(int timeoutMs);
    void failed(const QDBusError &error);
    void setOwner(const QString &owner);

    QDBusConnection m_bus;
    QString m_owner;
    bool m_finding = false;
    int m_changes = 0;  // owners told by the bus: an older answer to find() means nothing
};

} // namespace kodavci::avahi
