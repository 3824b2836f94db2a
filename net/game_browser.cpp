/*
 * Keeps a live map of the games announced through Avahi, by name and then by interface and
 * protocol, and turns each entry into an address and port. start() prepares a daemon-side browser,
 * connects its signals and starts it. Each ItemNew then puts an entry in m_queue, sendResolves()
 * sends a bounded number of resolve calls, and onResolved() stores the answers that games() and
 * endpoint() read. All calls are asynchronous, so m_generation is raised whenever browsing starts
 * or stops, and answers and retry timers from an earlier generation are ignored. After the first
 * lookAgain(), m_wanted makes browsing resume whenever the daemon returns.
 */
#include "net/game_browser.h"

#include "match/display_text.h"
#include "net/avahi_bus.h"
#include "net/host_port.h"
#include "net/log.h"

#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QNetworkInterface>
#include <algorithm>

namespace kodavci {

namespace {

// Addresses no game on another machine can be at: a row there would send the code to a
// service of this machine (or to nobody).
bool notAPeerAddress(QHostAddress address)
{
    static const QList<QPair<QHostAddress, int>> never = {
        QHostAddress::parseSubnet(QStringLiteral("0.0.0.0/8")),    // unspecified, "this network"
        QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8")),  // loopback
        QHostAddress::parseSubnet(QStringLiteral("224.0.0.0/4")),  // multicast
        QHostAddress::parseSubnet(QStringLiteral("255.255.255.255/32")),
        QHostAddress::parseSubnet(QStringLiteral("::/128")),
        QHostAddress::parseSubnet(QStringLiteral("::1/128")),
        QHostAddress::parseSubnet(QStringLiteral("ff00::/8")),
    };
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);  // ::ffff:127.0.0.1 too
    if (isV4)
        address = QHostAddress(v4);
    return std::any_of(never.cbegin(), never.cend(),
                       [&](const QPair<QHostAddress, int> &net) { return address.isInSubnet(net); });
}

} // namespace

GameBrowser::GameBrowser(const QDBusConnection &bus, quint16 gamePort, QObject *parent)
    : FoundGames(parent), m_bus(bus), m_gamePort(gamePort)
{
    avahi::registerTypes();
    m_lookingTimer.setSingleShot(true);
    m_lookingTimer.setInterval(m_timing.lookingMs);
    connect(&m_lookingTimer, &QTimer::timeout, this, &GameBrowser::onAllForNow);
    // Without a bus there is no watcher either; the first lookAgain() reaches start(), which
    // reports the missing bus.
    if (!m_bus.isConnected())
        return;
    m_watcher = avahi::watchDaemon(m_bus, this);
    // The browser object died with the daemon that owned it, so its path and games are dropped
    // first. Before the first lookAgain() nothing is reported, as nobody has asked for the list.
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        stopBrowsing();
        if (m_wanted)
            unavailable(QStringLiteral("the Avahi daemon left"));
    });
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        stopBrowsing();
        if (m_wanted)
            start();
    });
}

// Free releases the browser object held by the daemon. The path is empty when none was prepared or
// when stopBrowsing() has already let go of it.
GameBrowser::~GameBrowser()
{
    if (!m_browserPath.isEmpty() && m_bus.isConnected())
        avahi::send(m_bus, m_browserPath, avahi::kBrowserInterface, QStringLiteral("Free"));
}

void GameBrowser::setTiming(const Timing &timing)
{
    m_timing = timing;
    m_lookingTimer.setInterval(m_timing.lookingMs);
}

void GameBrowser::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit changed();
}

// Clearing m_starting lets a later lookAgain() try again, and stopping the timer ends the wait for
// AllForNow. Repeated failures are logged once, until a successful Start moves the state on.
// m_wanted stays set, so a returning daemon is still picked up.
void GameBrowser::unavailable(const QString &why)
{
    m_starting = false;
    m_lookingTimer.stop();
    if (m_state == State::Unavailable)
        return;
    qCInfo(lcNet).noquote() << "games on this network cannot be listed:" << logQuoted(why);
    setState(State::Unavailable);
}

// Connecting and disconnecting use the same table and the current m_browserPath, because a
// disconnect must name exactly what was connected. Slots are matched by text at run time: a
// changed parameter list in the header must be changed here too.
void GameBrowser::connectBrowserSignals(bool on)
{
    struct Signal {
        const char *name;
        const char *slot;
    };
    static const Signal signals_[] = {
        {"ItemNew", SLOT(onItemNew(int,int,QString,QString,QString,uint))},
        {"ItemRemove", SLOT(onItemRemove(int,int,QString,QString,QString,uint))},
        {"AllForNow", SLOT(onAllForNow())},
        {"Failure", SLOT(onFailure(QString))},
    };
    for (const Signal &s : signals_) {
        if (on)
            m_bus.connect(avahi::kService, m_browserPath, avahi::kBrowserInterface,
                          QLatin1String(s.name), this, s.slot);
        else
            m_bus.disconnect(avahi::kService, m_browserPath, avahi::kBrowserInterface,
                             QLatin1String(s.name), this, s.slot);
    }
}

// Forgets the daemon's browser and everything learned through it, but leaves m_state to the
// caller, which follows with unavailable() or start(). The signals must go before the path is
// cleared, since disconnecting needs it.
void GameBrowser::stopBrowsing()
{
    if (!m_browserPath.isEmpty())
        connectBrowserSignals(false);
    m_browserPath.clear();
    // Makes replies and retry timers still on their way fail their generation check. m_inFlight is
    // not reset here: the old calls still end, and each one lowers it then.
    ++m_generation;
    m_starting = false;
    m_lookingTimer.stop();
    const bool hadGames = !m_games.isEmpty();
    m_games.clear();
    m_queue.clear();
    if (hadGames)
        emit changed();
}

// Runs two calls in a row, the second sent from the first one's reply. m_starting stays true until
// the second is answered, so a lookAgain() in between neither prepares a second browser nor
// resolves early.
void GameBrowser::start()
{
    if (!m_bus.isConnected()) {
        unavailable(QStringLiteral("no system bus"));
        return;
    }
    if (m_starting)
        return;
    m_starting = true;
    // If this start is number 1 and the daemon leaves, stopBrowsing() raises the counter to 2, and
    // the late reply carrying 1 is dropped without touching the new state.
    const int generation = ++m_generation;
    // Prepare, then Start: no item can come before its signals are connected
    avahi::call(m_bus, QStringLiteral("/"), avahi::kServer2Interface,
                QStringLiteral("ServiceBrowserPrepare"),
                {avahi::kAnyInterface, avahi::kAnyProtocol, avahi::kServiceType, avahi::kDomain, 0u},
                m_timing.callMs, this, [this, generation](const QDBusMessage &reply) {
                    if (generation != m_generation)
                        return;
                    // The argument check also protects constFirst() below, which needs a non-empty
                    // list.
                    if (avahi::failed(reply) || reply.arguments().isEmpty())
                        return unavailable(avahi::errorText(reply));
                    m_browserPath =
                        qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
                    connectBrowserSignals(true);
                    avahi::call(m_bus, m_browserPath, avahi::kBrowserInterface,
                                QStringLiteral("Start"), {}, m_timing.callMs, this,
                                [this, generation](const QDBusMessage &reply) {
                                    if (generation != m_generation)
                                        return;
                                    m_starting = false;
                                    if (avahi::failed(reply)) {
                                        // Clears the path as well, so that the next lookAgain()
                                        // prepares a new browser instead of resolving through one
                                        // that never started.
                                        stopBrowsing();
                                        return unavailable(avahi::errorText(reply));
                                    }
                                    // Signals may be handled before this reply. If AllForNow
                                    // already made the state Listed and games are held, it stays
                                    // so; otherwise the state becomes Looking, which also leaves
                                    // Unavailable, and the timer below ends it at the latest.
                                    if (m_state != State::Listed || m_games.isEmpty())
                                        setState(State::Looking);
                                    m_lookingTimer.start();
                                });
                });
}

// The first call starts browsing. Later calls, while the browser runs, ask for every known entry
// again, so a changed address or a game hidden by forget() is found without a new ItemNew.
void GameBrowser::lookAgain()
{
    m_wanted = true;
    if (m_browserPath.isEmpty() || m_starting) {
        // a daemon that failed before may be back; until it answers, the line says so
        start();
        return;
    }
    for (auto game = m_games.begin(); game != m_games.end(); ++game)
        for (Item &item : game.value()) {
            // Gives the entry its full number of attempts again. If it is already queued, in
            // flight or waiting for a retry, resolve() sends nothing more, but the fresh count
            // still applies.
            item.failures = 0;
            resolve(game.key(), item);
        }
}

// Only hides the game: its entries stay in the map unresolved, so a later lookAgain() or ItemNew
// can bring it back. An unknown key changes nothing and emits nothing.
void GameBrowser::forget(const QString &key)
{
    auto game = m_games.find(key);
    if (game == m_games.end())
        return;
    for (Item &item : *game)
        item.resolved = false;
    qCInfo(lcNet).noquote() << "gone:" << logQuoted(key) << "(did not answer)";
    emit changed();
}

void GameBrowser::onItemNew(int interface, int protocol, const QString &name, const QString &type,
                            const QString &domain, uint flags)
{
    if (type != avahi::kServiceType)
        return;
    if (flags & avahi::kFlagOurOwn) {
        qCDebug(lcNet).noquote() << "our own game is not listed:" << logQuoted(name);
        return;
    }
    Item item;
    item.interface = interface;
    item.protocol = protocol;
    item.type = type;
    item.domain = domain;
    item.flags = flags;
    // Creates the entry or overwrites the one seen before on the same interface and protocol. The
    // asking flag is carried over, because a request for this entry may still be pending and a
    // cleared flag would let a second one be queued.
    Item &held = m_games[name][itemKey(interface, protocol)];
    const bool asking = held.asking;
    held = item;
    held.asking = asking;
    resolve(name, held);
}

// The asking flag covers an entry from queueing to its answer, and also the pause before a retry,
// so each entry has at most one request. The queue holds name and key rather than a reference, as
// the entry may be removed while it waits.
void GameBrowser::resolve(const QString &name, Item &item)
{
    if (item.asking)
        return;
    item.asking = true;
    m_queue.append({name, itemKey(item.interface, item.protocol)});
    sendResolves();
}

// Called after each new request and after each answer, so the queue drains by itself. With 40
// entries, 32 calls go out at once and 8 wait, each taking the place of a call that ended.
void GameBrowser::sendResolves()
{
    while (m_inFlight < kResolvesInFlight && !m_queue.isEmpty()) {
        const Ask ask = m_queue.takeFirst();
        auto game = m_games.constFind(ask.name);
        if (game == m_games.cend() || !game->contains(ask.key))
            continue;  // removed while it waited
        const Item &item = game->value(ask.key);
        const int generation = m_generation;
        ++m_inFlight;
        // the address asked for is the item's own protocol: asked across, the daemon never answers
        avahi::call(m_bus, QStringLiteral("/"), avahi::kServerInterface,
                    QStringLiteral("ResolveService"),
                    {item.interface, item.protocol, ask.name, item.type, item.domain, item.protocol, 0u},
                    m_timing.callMs, this, [this, generation, ask](const QDBusMessage &reply) {
                        // Counted down before the generation check: a dropped answer also frees
                        // its place, otherwise every daemon restart would lower the limit for
                        // good.
                        --m_inFlight;
                        if (generation == m_generation)
                            onResolved(ask.name, ask.key, reply);
                        sendResolves();
                    });
    }
}

// Picks the first resolved IPv4 entry in key order, or the first resolved one of another protocol
// when there is no IPv4. The pointer leads into m_games, so it must not be kept across a change of
// the map.
const GameBrowser::Item *GameBrowser::shownItem(const QString &name) const
{
    const auto game = m_games.constFind(name);
    if (game == m_games.cend())
        return nullptr;
    const Item *best = nullptr;
    for (const Item &item : *game) {
        if (!item.resolved)
            continue;
        const bool v4 = item.address.protocol() == QAbstractSocket::IPv4Protocol;
        if (!best || (v4 && best->address.protocol() != QAbstractSocket::IPv4Protocol))
            best = &item;
    }
    return best;
}

void GameBrowser::onResolved(const QString &name, quint64 key, const QDBusMessage &reply)
{
    auto game = m_games.find(name);
    if (game == m_games.end() || !game->contains(key))
        return;  // removed meanwhile
    Item &item = (*game)[key];
    item.asking = false;
    // Taken before the entry changes, so that "found" is logged only when the game goes from
    // hidden to shown, not for each further interface.
    const bool wasShown = shownItem(name) != nullptr;
    QHostAddress address;
    quint16 port = 0;
    uint flags = 0;
    // Address and port are arguments 7 and 8, hence at least 9. The flags at 10 are read with
    // value(), which gives 0 when they are absent.
    const bool answered = !avahi::failed(reply) && reply.arguments().size() >= 9;
    if (answered) {
        address = QHostAddress(reply.arguments().at(7).toString());
        port = quint16(reply.arguments().at(8).toUInt());
        flags = reply.arguments().value(10).toUInt();
    }
    // loopback and the like only for a game the daemon knows is on this machine; another
    // machine may say anything about itself
    const bool ownMachine = (item.flags | flags) & (avahi::kFlagLocal | avahi::kFlagOurOwn);
    const bool refused = !address.isNull() && !ownMachine && notAPeerAddress(address);
    if (refused)
        qCInfo(lcNet).noquote() << "not listed:" << logQuoted(name) << "resolves to"
                                << logQuoted(address.toString());
    // Only a missing or failed answer is asked again. An answer with an unusable address or port 0
    // counts as final for this request.
    if (address.isNull() || port == 0 || refused) {
        if (!answered) {
            qCDebug(lcNet).noquote() << "could not resolve" << logQuoted(name)
                                     << logQuoted(avahi::errorText(reply));
            // a busy daemon or bus, or a game slow to answer: asked again a little later
            if (!item.resolved && ++item.failures < kResolveAttempts) {
                // With the default timing, failures 1, 2 and 3 wait 500, 1000 and 1500 ms; the
                // fourth reaches kResolveAttempts and no further try is planned. The flag is set
                // again so that nothing else asks during the pause.
                item.asking = true;
                const int generation = m_generation;
                QTimer::singleShot(m_timing.retryMs * item.failures, this, [this, generation, name, key] {
                    if (generation != m_generation)
                        return;
                    // Looked up again because the entry may have been removed during the pause,
                    // which would leave a captured reference dangling.
                    auto game = m_games.find(name);
                    if (game == m_games.end() || !game->contains(key))
                        return;
                    (*game)[key].asking = false;
                    // The flag had to be cleared first, or resolve() would return at once.
                    resolve(name, (*game)[key]);
                });
            }
        }
        if (!item.resolved)
            return;
        item.resolved = false;
        // Another interface may still show the game, so it is logged as gone only when no resolved
        // entry is left. The signal goes out either way, as the shown address may be a different
        // one now.
        if (!shownItem(name))
            qCInfo(lcNet).noquote() << "gone:" << logQuoted(name) << "(no longer resolves)";
        emit changed();
        return;
    }
    // a link-local IPv6 address is only usable with its interface
    if (address.protocol() == QAbstractSocket::IPv6Protocol && address.isLinkLocal())
        address.setScopeId(QNetworkInterface::interfaceNameFromIndex(item.interface));
    // Compared before the new values are stored. A repeated lookAgain() that gets the same address
    // and port emits nothing.
    const bool same = item.resolved && item.address == address && item.port == port;
    item.resolved = true;
    item.failures = 0;
    item.address = address;
    item.port = port;
    if (!wasShown)
        qCInfo(lcNet).noquote() << "found:" << logQuoted(name) << "at" << logQuoted(address.toString())
                                << "port" << port;
    if (!same)
        emit changed();
}

// Drops one interface and protocol of a game; the game stays listed while another entry of it is
// resolved. A request still pending for the removed entry is skipped in sendResolves() or ignored
// in onResolved().
void GameBrowser::onItemRemove(int interface, int protocol, const QString &name, const QString &,
                               const QString &, uint)
{
    auto game = m_games.find(name);
    if (game == m_games.end())
        return;
    const bool wasShown = std::any_of(game->cbegin(), game->cend(),
                                      [](const Item &i) { return i.resolved; });
    game->remove(itemKey(interface, protocol));
    // Must be worked out before the erase below, which makes the iterator invalid.
    const bool shown = std::any_of(game->cbegin(), game->cend(),
                                   [](const Item &i) { return i.resolved; });
    if (game->isEmpty())
        m_games.erase(game);
    if (wasShown && !shown)
        qCInfo(lcNet).noquote() << "gone:" << logQuoted(name);
    if (wasShown != shown)
        emit changed();
}

// Reached by the daemon's signal or by the timer, whichever comes first. Only Looking moves on to
// Listed, so a late call cannot cover up Unavailable.
void GameBrowser::onAllForNow()
{
    m_lookingTimer.stop();
    if (m_state == State::Looking)
        setState(State::Listed);
}

void GameBrowser::onFailure(const QString &error)
{
    stopBrowsing();
    unavailable(error);
}

// Empty for an unknown key, and also for a game that is known but has no resolved entry.
std::optional<GameBrowser::Endpoint> GameBrowser::endpoint(const QString &key) const
{
    const Item *item = shownItem(key);
    if (!item)
        return std::nullopt;
    return Endpoint{item->address, item->port};
}

QList<FoundGame> GameBrowser::games() const
{
    QList<FoundGame> rows;
    QList<bool> ipv4;
    for (auto game = m_games.cbegin(); game != m_games.cend(); ++game) {
        const Item *best = shownItem(game.key());
        if (!best)
            continue;
        // Any entry of the game may carry the flag, not just the one whose address is shown.
        const bool local = std::any_of(game->cbegin(), game->cend(),
                                       [](const Item &i) { return i.flags & avahi::kFlagLocal; });
        FoundGame row;
        row.key = game.key();
        row.name = game.key();
        row.address = best->address.toString();
        row.connectText = formatHostPort({row.address, best->port}, m_gamePort);
        row.thisComputer = local;
        rows << row;
        // Kept in step with rows: index i in both lists means the same game.
        ipv4 << (best->address.protocol() == QAbstractSocket::IPv4Protocol);
    }
    // IPv4 rows first, each part in name order (the map's)
    QList<FoundGame> ordered;
    // The first pass takes IPv4 rows, the second the rest. Rows A (IPv6), B (IPv4) and C (IPv4)
    // come out as B, C, A.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < rows.size(); ++i)
            if (ipv4.at(i) == (pass == 0))
                ordered << rows.at(i);
    return ordered;
}

} // namespace kodavci
