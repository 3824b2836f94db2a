/*
 * Builds method calls to one D-Bus service and hands them to the bus without waiting. Callers
 * choose between a call whose reply comes back through a watcher and a send that drops the answer.
 */
#include "net/avahi_bus.h"

#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QPointer>

namespace kodavci::avahi {

void call(const QDBusConnection &bus, const QString &path, const QString &interface,
          const QString &method, const QList<QVariant> &arguments, int timeoutMs,
          QObject *context, std::function<void(const QDBusMessage &reply)> onReply)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    // The watcher is a child of context, so it dies with it and a late reply reaches nobody.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, onReply = std::move(onReply)] {
                         // Deletion is deferred to the event loop, so the reply can still be read
                         // on the next line.
                         watcher->deleteLater();
                         onReply(watcher->reply());
                     });
}

void send(const QDBusConnection &bus, const QString &path, const QString &interface,
          const QString &method, const QList<QVariant> &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    // An absent daemon is not launched just to receive this message.
    message.setAutoStartService(false);
    bus.send(message);
}

QDBusServiceWatcher *watchDaemon(const QDBusConnection &bus, QObject *parent)
{
    return new QDBusServiceWatcher(kService, bus,
                                   QDBusServiceWatcher::WatchForRegistration
                                       | QDBusServiceWatcher::WatchForUnregistration,
                                   parent);
}

void registerTypes()
{
    // The static's initialiser runs once, however often callers ask.
    static const bool registered = [] {
        qDBusRegisterMetaType<QList<QByteArray>>();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace kodavci::avahi
