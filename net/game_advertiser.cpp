/*
 * Publishes the listening game as a service on the local network through the Avahi daemon on
 * D-Bus. The wish, set by advertise() and withdraw() or by the link that follow() watches, is kept
 * apart from what the daemon has confirmed. step() compares the two and sends the next request
 * towards the wish; the answers call step() again, so a change made while an answer is awaited is
 * caught up with afterwards. Name collisions lead to an alternative name and a new round. Failures
 * end in unavailable(), which stops the steps until a new wish or a new daemon.
 */
#include "net/game_advertiser.h"

#include "core/version.h"
#include "match/display_text.h"
#include "net/avahi_bus.h"
#include "net/log.h"
#include "net/peer_link.h"

#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <utility>

namespace kodavci {

namespace {
// A DNS label's length limit, which a service instance name shares.
constexpr int kMaxNameBytes = 63;
}

GameAdvertiser::GameAdvertiser(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus), m_timeoutMs(avahi::kDefaultCallTimeoutMs)
{
    avahi::registerTypes();
    // Without a bus no watcher is made, but advertise() may still be called: step() then reports
    // that there is no system bus.
    if (!m_bus.isConnected())
        return;
    m_watcher = avahi::watchDaemon(m_bus, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // Read before forgetDaemon() clears it. m_wanted itself survives, so a daemon that comes
        // back gets the game advertised again.
        const bool hadGame = m_committed;
        forgetDaemon();
        m_available = false;
        if (m_wanted || hadGame)
            qCInfo(lcNet) << "the game is not advertised: the Avahi daemon left";
        emit changed();
    });
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        // a new daemon knows nothing of us: start over
        forgetDaemon();
        m_available = true;
        step();
    });
}

GameAdvertiser::~GameAdvertiser()
{
    // The entry group lives in the daemon, so it is freed there; the service goes with it.
    if (!m_groupPath.isEmpty() && m_bus.isConnected())
        avahi::send(m_bus, m_groupPath, avahi::kEntryGroupInterface, QStringLiteral("Free"));
}

QString GameAdvertiser::serviceName(const QString &hostName)
{
    // The prefix takes 11 bytes, which leaves 52 for the host name: of a name of 60 ASCII letters
    // the first 52 stay.
    const QString full = QStringLiteral("Kodavci on ") + hostName;
    if (full.toUtf8().size() <= kMaxNameBytes)
        return full;
    // cut between code points, never inside a surrogate pair
    QString cut;
    int bytes = 0;
    for (int i = 0; i < full.size();) {
        const int units = (full.at(i).isHighSurrogate() && i + 1 < full.size()) ? 2 : 1;
        const int size = full.mid(i, units).toUtf8().size();
        // The limit counts UTF-8 bytes, not QChars. With 61 bytes taken, a character of 4 bytes
        // would make 65, so the name ends at 61.
        if (bytes + size > kMaxNameBytes)
            break;
        cut += full.mid(i, units);
        bytes += size;
        i += units;
    }
    return cut;
}

void GameAdvertiser::follow(PeerLink &link)
{
    // The update runs later from the event loop, when the link may already be gone; the guarded
    // pointer turns it into nothing then.
    QPointer<PeerLink> watched(&link);
    auto update = [this, watched] {
        if (!watched)
            return;
        // A game is offered while it has room for a peer: listening, with nobody connected in
        // either role. The state is read when the queued call runs, so several signals in a row
        // settle on the final one.
        if (watched->isListening() && !watched->hasServerPeer() && !watched->isClientConnected())
            advertise(watched->serverPort());
        else
            withdraw();
    };
    // after the link's own handlers: a peer that leaves makes it stop and listen again
    auto later = [this, update] { QMetaObject::invokeMethod(this, update, Qt::QueuedConnection); };
    // The link's present state is not read here: a link that already listens is advertised at its
    // next signal.
    connect(&link, &PeerLink::listeningChanged, this, later);
    connect(&link, &PeerLink::serverPeerConnected, this, later);
    connect(&link, &PeerLink::serverPeerDisconnected, this, later);
    connect(&link, &PeerLink::serverPeerDropped, this, later);
    connect(&link, &PeerLink::clientConnected, this, later);
    connect(&link, &PeerLink::clientDisconnected, this, later);
}

void GameAdvertiser::advertise(quint16 port)
{
    // Repeated signals with nothing new end here. After a failure, the same port is therefore
    // tried again once withdraw() has come between, or a new daemon has registered.
    if (m_wanted && m_port == port)
        return;
    m_wanted = true;
    m_port = port;
    // the player asked again: the daemon gets another chance
    m_available = true;
    step();
}

void GameAdvertiser::withdraw()
{
    if (!m_wanted)
        return;
    m_wanted = false;
    step();
}

void GameAdvertiser::forgetDaemon()
{
    // Needs the old path, so it comes before the path is cleared.
    if (!m_groupPath.isEmpty())
        m_bus.disconnect(avahi::kService, m_groupPath, avahi::kEntryGroupInterface,
                         QStringLiteral("StateChanged"), this,
                         SLOT(onGroupStateChanged(int,QString)));
    // Makes the answers to requests still under way count as outdated; see request().
    ++m_generation;
    m_busy = false;
    m_renamePending = false;
    m_establishedEarly = false;
    m_hostName.clear();
    m_name.clear();
    m_groupPath.clear();
    m_committed = false;
    m_committedPort = 0;
    m_established = false;
}

void GameAdvertiser::unavailable(const QString &why)
{
    m_busy = false;
    // The log line and the signal come once per loss, however many failures follow.
    if (!m_available)
        return;
    m_available = false;
    qCInfo(lcNet).noquote() << "the game cannot be advertised:" << logQuoted(why);
    emit changed();
}

void GameAdvertiser::request(const QString &path, const QString &interface, const QString &method,
                             const QList<QVariant> &arguments,
                             std::function<void(const QDBusMessage &)> onReply)
{
    m_busy = true;
    const int generation = m_generation;
    avahi::call(m_bus, path, interface, method, arguments, m_timeoutMs, this,
                [this, generation, onReply = std::move(onReply)](const QDBusMessage &reply) {
                    // an answer of a daemon that has left since means nothing
                    if (generation != m_generation)
                        return;
                    // Cleared before the handler runs, because the handler usually goes on through
                    // step(), which does nothing while busy.
                    m_busy = false;
                    onReply(reply);
                });
}

void GameAdvertiser::step()
{
    if (m_busy || !m_available)
        return;
    if (!m_bus.isConnected()) {
        if (m_wanted)
            unavailable(QStringLiteral("no system bus"));
        return;
    }
    // A changed port takes the same way as a withdrawal: the group is emptied first, and the step
    // after the reset adds the service with the new port. The group itself is kept for the next
    // use.
    if (!m_wanted || (m_committed && m_committedPort != m_port)) {
        if (!m_committed)
            return;
        resetGroup([this] {
            qCInfo(lcNet).noquote() << "withdrew" << logQuoted(m_name);
            emit changed();
        });
        return;
    }
    // Must come before the check of m_committed: a group that collided after its commit would
    // otherwise count as done.
    if (m_renamePending) {
        takeAlternativeName();
        return;
    }
    if (m_committed)
        return;
    if (m_hostName.isEmpty()) {
        request(QStringLiteral("/"), avahi::kServerInterface, QStringLiteral("GetHostName"), {},
                [this](const QDBusMessage &reply) {
                    if (avahi::failed(reply) || reply.arguments().isEmpty())
                        return unavailable(avahi::errorText(reply));
                    m_hostName = reply.arguments().constFirst().toString();
                    if (m_name.isEmpty())
                        m_name = serviceName(m_hostName);
                    step();
                });
        return;
    }
    if (m_groupPath.isEmpty()) {
        request(QStringLiteral("/"), avahi::kServerInterface, QStringLiteral("EntryGroupNew"), {},
                [this](const QDBusMessage &reply) {
                    if (avahi::failed(reply) || reply.arguments().isEmpty())
                        return unavailable(avahi::errorText(reply));
                    m_groupPath = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
                    m_bus.connect(avahi::kService, m_groupPath, avahi::kEntryGroupInterface,
                                  QStringLiteral("StateChanged"), this,
                                  SLOT(onGroupStateChanged(int,QString)));
                    step();
                });
        return;
    }
    const QList<QByteArray> txt{QByteArrayLiteral("txtvers=1"),
                                QByteArrayLiteral("v=") + QByteArray(kVersion)};
    // The port is held for both requests, as m_port may change meanwhile. If 5000 is being
    // committed when 5001 is asked for, 5000 is recorded as committed, and the next step sees the
    // difference and resets.
    const quint16 port = m_port;
    // D-Bus types follow the types in the QVariants, so the port has to go as quint16 and the
    // flags as unsigned; a plain int would not match the method's signature.
    request(m_groupPath, avahi::kEntryGroupInterface, QStringLiteral("AddService"),
            {avahi::kAnyInterface, avahi::kAnyProtocol, 0u, m_name, avahi::kServiceType,
             QString(), QString(), QVariant::fromValue<quint16>(port), QVariant::fromValue(txt)},
            [this, port](const QDBusMessage &reply) {
                if (reply.errorName() == avahi::kCollisionError) {
                    // another program on this machine has the name
                    takeAlternativeName();
                    return;
                }
                if (avahi::failed(reply))
                    return unavailable(avahi::errorText(reply));
                // Only a signal that arrives between sending Commit and its answer may count as
                // early.
                m_establishedEarly = false;
                request(m_groupPath, avahi::kEntryGroupInterface, QStringLiteral("Commit"), {},
                        [this, port](const QDBusMessage &reply) {
                            if (avahi::failed(reply))
                                return unavailable(avahi::errorText(reply));
                            m_committed = true;
                            m_committedPort = port;
                            // Replays the signal that was too early, now that m_committed lets it
                            // through.
                            if (std::exchange(m_establishedEarly, false))
                                onGroupStateChanged(avahi::kGroupEstablished, QString());
                            step();
                        });
            });
}

void GameAdvertiser::takeAlternativeName()
{
    m_renamePending = false;
    request(QStringLiteral("/"), avahi::kServerInterface,
            QStringLiteral("GetAlternativeServiceName"), {m_name},
            [this](const QDBusMessage &reply) {
                if (avahi::failed(reply) || reply.arguments().isEmpty())
                    return unavailable(avahi::errorText(reply));
                const QString taken = m_name;
                m_name = reply.arguments().constFirst().toString();
                qCInfo(lcNet).noquote() << "the name" << logQuoted(taken) << "is taken on this network:"
                                        << "trying" << logQuoted(m_name);
                emit changed();
                // The group is emptied before the new name is used; the step after the reset adds
                // the service again.
                resetGroup({});
            });
}

void GameAdvertiser::resetGroup(std::function<void()> afterReset)
{
    request(m_groupPath, avahi::kEntryGroupInterface, QStringLiteral("Reset"), {},
            [this, afterReset](const QDBusMessage &reply) {
                if (avahi::failed(reply))
                    return unavailable(avahi::errorText(reply));
                // Cleared before the callback, so that whoever hears changed() from it finds the
                // game already gone.
                m_committed = false;
                m_established = false;
                if (afterReset)
                    afterReset();
                step();
            });
}

void GameAdvertiser::onGroupStateChanged(int state, const QString &error)
{
    if (state == avahi::kGroupEstablished) {
        // the signal may overtake the answer to Commit
        if (!m_committed && m_busy)
            m_establishedEarly = true;
        if (!m_committed || m_established)
            return;
        m_established = true;
        qCInfo(lcNet).noquote() << "advertised" << logQuoted(m_name) << "on port" << m_committedPort;
        emit changed();
    } else if (state == avahi::kGroupCollision) {
        // another machine has the name
        m_established = false;
        if (!m_wanted)
            return;
        // Remembered rather than done at once, since a request may be under way; step() takes it
        // up after the answer.
        m_renamePending = true;
        step();
    } else if (state == avahi::kGroupFailure) {
        m_established = false;
        m_committed = false;
        unavailable(error);
    }
}

} // namespace kodavci
