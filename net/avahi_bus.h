// Speaking to the Avahi daemon over D-Bus: its names and numbers, and the one way a call is
// made. Every call is asynchronous with its own short timeout, so a hung daemon costs the
// event loop nothing.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class QDBusServiceWatcher;

namespace kodavci::avahi {

inline const QString kService = QStringLiteral("org.freedesktop.Avahi");
inline const QString kServerInterface = QStringLiteral("org.freedesktop.Avahi.Server");
inline const QString kServer2Interface = QStringLiteral("org.freedesktop.Avahi.Server2");
inline const QString kEntryGroupInterface = QStringLiteral("org.freedesktop.Avahi.EntryGroup");
inline const QString kBrowserInterface = QStringLiteral("org.freedesktop.Avahi.ServiceBrowser");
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

// Calls method on the daemon without waiting; onReply gets the reply or the error (also the
// timeout's) on the event loop, unless context is gone by then.
void call(const QDBusConnection &bus, const QString &path, const QString &interface,
          const QString &method, const QList<QVariant> &arguments, int timeoutMs,
          QObject *context, std::function<void(const QDBusMessage &reply)> onReply);

// A reply that is an error (the daemon's, the bus's or the timeout's), and its text for the log.
inline bool failed(const QDBusMessage &reply)
{
    return reply.type() != QDBusMessage::ReplyMessage;
}
inline QString errorText(const QDBusMessage &reply)
{
    return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
}

// Sends a call whose answer nobody waits for.
void send(const QDBusConnection &bus, const QString &path, const QString &interface,
          const QString &method, const QList<QVariant> &arguments = {});

// The TXT records' type (aay) known to QtDBus.
void registerTypes();

// Tells parent when the daemon comes onto the bus and when it leaves it.
QDBusServiceWatcher *watchDaemon(const QDBusConnection &bus, QObject *parent);

} // namespace kodavci::avahi
