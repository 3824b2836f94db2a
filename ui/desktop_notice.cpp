#include "ui/desktop_notice.h"

#include "ui/log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QVariantMap>

namespace kodavci {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// A session bus that is there to be reached: its address given, or the usual socket in the
// runtime folder. Anything else would have the bus library try to start a bus of its own.
bool sessionBusAnnounced()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

} // namespace

DesktopNotice::DesktopNotice(QObject *parent) : QObject(parent) {}

bool DesktopNotice::show(const QString &summary, const QString &body)
{
    if (!sessionBusAnnounced())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntry));
    hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
    // the body is plain text: a server that reads markup must not take any of it for markup
    const QString plain = body.toHtmlEscaped();
    call << QStringLiteral("Kodavci") << m_lastId << QString::fromLatin1(kDesktopEntry)
         << summary << plain << QStringList() << hints << qint32(-1);
    // no service, or one that is slow: nothing waits for it, and a failure is only logged
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        if (reply.isError()) {
            qCDebug(lcUi) << "no desktop notice:" << reply.error().message();
            return;
        }
        m_lastId = reply.value();
        emit shown(m_lastId);
    });
    return true;
}

void DesktopNotice::withdraw()
{
    if (m_lastId == 0 || !sessionBusAnnounced())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QStringLiteral("CloseNotification"));
    call << m_lastId;
    m_lastId = 0;
    bus.asyncCall(call);
}

} // namespace kodavci
