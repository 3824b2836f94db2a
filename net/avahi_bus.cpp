/*
 * Keeps track of which bus connection holds the Avahi daemon's name. A watcher reports changes of
 * owner, while find() asks for the present one and, if there is none, has the bus start the daemon
 * and asks again. Both ways end in setOwner(); a count of changes lets the callbacks recognise an
 * outdated answer.
 */
#include "net/avahi_bus.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>

namespace kodavci::avahi {

namespace {

// The one error that leads to a start; a timeout or another failure ends the search.
const QString kNoOwnerError = QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");

// The bus's own calls; the bus answers them itself, whatever the daemon does.
QDBusMessage busCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                          QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

} // namespace

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<QList<QByteArray>>();
        return true;
    }();
    Q_UNUSED(registered);
}

Daemon::Daemon(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus)
{
    // Without a bus there is no watcher, and find() returns without a signal.
    if (!m_bus.isConnected())
        return;
    auto *watcher = new QDBusServiceWatcher(kService, m_bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                ++m_changes;
                // An answer still under way will be ignored and cannot clear this; left set, it
                // would block later calls of find().
                m_finding = false;
                setOwner(newOwner);
            });
}

void Daemon::setOwner(const QString &owner)
{
    if (owner == m_owner)
        return;
    // Stored before the signal, so a slot that calls owner() sees the new value.
    m_owner = owner;
    emit ownerChanged(m_owner);
}

void Daemon::find(int timeoutMs)
{
    if (!m_owner.isEmpty() || m_finding || !m_bus.isConnected())
        return;
    m_finding = true;
    // Up to three calls follow, each with its own timeout: 3000 ms can add up to about 9 seconds.
    askOwner(timeoutMs, true);
}

void Daemon::failed(const QDBusError &error)
{
    // Cleared first, so a slot of notFound() can call find() again.
    m_finding = false;
    emit notFound(errorText(error));
}

void Daemon::askOwner(int timeoutMs, bool mayStart)
{
    QDBusMessage message = busCall(QStringLiteral("GetNameOwner"));
    message << kService;
    const int changes = m_changes;
    whenAnswered(QDBusPendingReply<QString>(m_bus.asyncCall(message, timeoutMs)), this,
                 [this, changes, timeoutMs, mayStart](const QDBusPendingReply<QString> &reply) {
                     // the bus told of a change since it answered: that word is newer
                     if (changes != m_changes)
                         return;
                     if (reply.isValid()) {
                         m_finding = false;
                         setOwner(reply.value());
                     } else if (mayStart && reply.error().name() == kNoOwnerError) {
                         startDaemon(timeoutMs);
                     } else {
                         failed(reply.error());
                     }
                 });
}

void Daemon::startDaemon(int timeoutMs)
{
    QDBusMessage message = busCall(QStringLiteral("StartServiceByName"));
    message << kService << 0u;
    const int changes = m_changes;
    whenAnswered(QDBusPendingReply<uint>(m_bus.asyncCall(message, timeoutMs)), this,
                 [this, changes, timeoutMs](const QDBusPendingReply<uint> &reply) {
                     if (changes != m_changes)
                         return;
                     // The reply does not name the owner, so it is asked for again, now with
                     // mayStart false: a daemon that leaves at once is not started in a loop.
                     if (reply.isValid())
                         askOwner(timeoutMs, false);
                     else
                         failed(reply.error());  // no daemon here, nor one the bus can start
                 });
}

} // namespace kodavci::avahi
