#include "net/game_advertiser.h"

#include "core/version.h"
#include "match/display_text.h"
#include "net/avahi_bus.h"
#include "net/log.h"
#include "net/peer_link.h"
// generated from net/avahi/
#include "avahi_entry_group.h"
#include "avahi_server.h"

#include <QPointer>
#include <utility>

namespace kodavci {

namespace {
// A DNS label's length limit, which a service instance name shares.
constexpr int kMaxNameBytes = 63;
}

GameAdvertiser::GameAdvertiser(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus), m_daemon(new avahi::Daemon(bus, this)),
      m_timeoutMs(avahi::kDefaultCallTimeoutMs)
{
    avahi::registerTypes();
    connect(m_daemon, &avahi::Daemon::ownerChanged, this, &GameAdvertiser::onDaemonChanged);
    connect(m_daemon, &avahi::Daemon::notFound, this, &GameAdvertiser::unavailable);
}

GameAdvertiser::~GameAdvertiser()
{
    if (m_group)
        m_group->Free();  // its answer is nobody's business
}

void GameAdvertiser::setCallTimeout(int milliseconds)
{
    m_timeoutMs = milliseconds;
    if (m_server)
        m_server->setTimeout(milliseconds);
    if (m_group)
        m_group->setTimeout(milliseconds);
}

void GameAdvertiser::onDaemonChanged(const QString &owner)
{
    const bool hadGame = m_committed;
    forgetDaemon();
    if (owner.isEmpty()) {
        m_available = false;
        if (m_wanted || hadGame)
            qCInfo(lcNet) << "the game is not advertised: the Avahi daemon left";
        emit changed();
        return;
    }
    // a new daemon knows nothing of us: start over
    m_server = std::make_unique<OrgFreedesktopAvahiServerInterface>(owner, QStringLiteral("/"), m_bus);
    m_server->setTimeout(m_timeoutMs);
    m_available = true;
    step();
}

QString GameAdvertiser::serviceName(const QString &hostName)
{
    const QString full = QStringLiteral("Kodavci on ") + hostName;
    if (full.toUtf8().size() <= kMaxNameBytes)
        return full;
    // cut between code points, never inside a surrogate pair
    QString cut;
    int bytes = 0;
    for (int i = 0; i < full.size();) {
        const int units = (full.at(i).isHighSurrogate() && i + 1 < full.size()) ? 2 : 1;
        const int size = full.mid(i, units).toUtf8().size();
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
    QPointer<PeerLink> watched(&link);
    auto update = [this, watched] {
        if (!watched)
            return;
        if (watched->isListening() && !watched->hasServerPeer() && !watched->isClientConnected())
            advertise(watched->serverPort());
        else
            withdraw();
    };
    // after the link's own handlers: a peer that leaves makes it stop and listen again
    auto later = [this, update] { QMetaObject::invokeMethod(this, update, Qt::QueuedConnection); };
    connect(&link, &PeerLink::listeningChanged, this, later);
    connect(&link, &PeerLink::serverPeerConnected, this, later);
    connect(&link, &PeerLink::serverPeerDisconnected, this, later);
    connect(&link, &PeerLink::serverPeerDropped, this, later);
    connect(&link, &PeerLink::clientConnected, this, later);
    connect(&link, &PeerLink::clientDisconnected, this, later);
}

void GameAdvertiser::advertise(quint16 port)
{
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
    m_group.reset();
    m_server.reset();
    ++m_generation;
    m_busy = false;
    m_renamePending = false;
    m_establishedEarly = false;
    m_hostName.clear();
    m_name.clear();
    m_committed = false;
    m_committedPort = 0;
    m_established = false;
}

void GameAdvertiser::unavailable(const QString &why)
{
    m_busy = false;
    if (!m_available)
        return;
    m_available = false;
    qCInfo(lcNet).noquote() << "the game cannot be advertised:" << logQuoted(why);
    emit changed();
}

template <typename Reply, typename OnReply>
void GameAdvertiser::request(const Reply &call, OnReply onReply)
{
    m_busy = true;
    const int generation = m_generation;
    avahi::whenAnswered(call, this,
                        [this, generation, onReply = std::move(onReply)](const Reply &reply) {
                            // an answer of a daemon that has left since means nothing
                            if (generation != m_generation)
                                return;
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
    if (!m_wanted || (m_committed && m_committedPort != m_port)) {
        if (!m_committed)
            return;
        resetGroup([this] {
            qCInfo(lcNet).noquote() << "withdrew" << logQuoted(m_name);
            emit changed();
        });
        return;
    }
    if (m_renamePending) {
        takeAlternativeName();
        return;
    }
    if (m_committed)
        return;
    if (!m_server) {
        // where the daemon is, first; its answer steps on
        m_daemon->find(m_timeoutMs);
        return;
    }
    if (m_hostName.isEmpty()) {
        request(m_server->GetHostName(), [this](const QDBusPendingReply<QString> &reply) {
            if (!reply.isValid())
                return unavailable(avahi::errorText(reply.error()));
            m_hostName = reply.value();
            if (m_name.isEmpty())
                m_name = serviceName(m_hostName);
            step();
        });
        return;
    }
    if (!m_group) {
        request(m_server->EntryGroupNew(), [this](const QDBusPendingReply<QDBusObjectPath> &reply) {
            if (!reply.isValid())
                return unavailable(avahi::errorText(reply.error()));
            m_group = std::make_unique<OrgFreedesktopAvahiEntryGroupInterface>(
                m_server->service(), reply.value().path(), m_bus);
            m_group->setTimeout(m_timeoutMs);
            connect(m_group.get(), &OrgFreedesktopAvahiEntryGroupInterface::StateChanged, this,
                    &GameAdvertiser::onGroupStateChanged);
            step();
        });
        return;
    }
    const QList<QByteArray> txt{QByteArrayLiteral("txtvers=1"),
                                QByteArrayLiteral("v=") + QByteArray(kVersion)};
    const quint16 port = m_port;
    request(m_group->AddService(avahi::kAnyInterface, avahi::kAnyProtocol, 0u, m_name,
                                avahi::kServiceType, QString(), QString(), port, txt),
            [this, port](const QDBusPendingReply<> &reply) {
                if (reply.error().name() == avahi::kCollisionError) {
                    // another program on this machine has the name
                    takeAlternativeName();
                    return;
                }
                if (reply.isError())
                    return unavailable(avahi::errorText(reply.error()));
                m_establishedEarly = false;
                request(m_group->Commit(), [this, port](const QDBusPendingReply<> &reply) {
                    if (reply.isError())
                        return unavailable(avahi::errorText(reply.error()));
                    m_committed = true;
                    m_committedPort = port;
                    if (std::exchange(m_establishedEarly, false))
                        onGroupStateChanged(avahi::kGroupEstablished, QString());
                    step();
                });
            });
}

void GameAdvertiser::takeAlternativeName()
{
    m_renamePending = false;
    request(m_server->GetAlternativeServiceName(m_name), [this](const QDBusPendingReply<QString> &reply) {
        if (!reply.isValid())
            return unavailable(avahi::errorText(reply.error()));
        const QString taken = m_name;
        m_name = reply.value();
        qCInfo(lcNet).noquote() << "the name" << logQuoted(taken) << "is taken on this network:"
                                << "trying" << logQuoted(m_name);
        emit changed();
        resetGroup({});
    });
}

void GameAdvertiser::resetGroup(std::function<void()> afterReset)
{
    request(m_group->Reset(), [this, afterReset](const QDBusPendingReply<> &reply) {
        if (reply.isError())
            return unavailable(avahi::errorText(reply.error()));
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
        m_renamePending = true;
        step();
    } else if (state == avahi::kGroupFailure) {
        m_established = false;
        m_committed = false;
        unavailable(error);
    }
}

} // namespace kodavci
