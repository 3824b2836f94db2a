/*
 * Keeps the list of games that other programs advertise on the local network, as the Avahi daemon
 * reports them over D-Bus. lookAgain() starts a service browser; each item it announces is stored
 * under its service name, one per interface and protocol, and then resolved to an address and port
 * by a separate call. games() makes one row for each name that has a resolved item, and changed()
 * tells when to read it again. Starting and stopping both raise m_generation, so answers to calls
 * made before that are dropped.
 */
#include "net/game_browser.h"

#include "net/avahi_bus.h"
#include "net/host_port.h"
#include "net/log.h"

#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QNetworkInterface>
#include <algorithm>

namespace kodavci {

namespace {
// The daemon says AllForNow about a second after Start; one that never does still ends the
// looking.
constexpr int kLookingMs = 2000;

} // namespace

GameBrowser::GameBrowser(const QDBusConnection &bus, quint16 gamePort, QObject *parent)
    : FoundGames(parent), m_bus(bus), m_gamePort(gamePort), m_timeoutMs(avahi::kDefaultCallTimeoutMs)
{
    avahi::registerTypes();
    m_lookingTimer.setSingleShot(true);
    m_lookingTimer.setInterval(kLookingMs);
    // The timeout takes the same path as the daemon's own signal, so whichever comes first ends
    // the looking.
    connect(&m_lookingTimer, &QTimer::timeout, this, &GameBrowser::onAllForNow);
    if (!m_bus.isConnected())
        return;
    m_watcher = avahi::watchDaemon(m_bus, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        stopBrowsing();
        if (m_wanted)
            unavailable(QStringLiteral("the Avahi daemon left"));
    });
    // Whatever the old daemon gave, its browser path included, is void now. Browsing resumes only
    // if lookAgain() has been called before.
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        stopBrowsing();
        if (m_wanted)
            start();
    });
}

GameBrowser::~GameBrowser()
{
    if (!m_browserPath.isEmpty() && m_bus.isConnected())
        avahi::send(m_bus, m_browserPath, avahi::kBrowserInterface, QStringLiteral("Free"));
}

// Emits only on a real change, so callers may set the same state repeatedly.
void GameBrowser::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit changed();
}

void GameBrowser::unavailable(const QString &why)
{
    // Done before the early return: a second failed attempt in the Unavailable state must also
    // clear it, or start() would refuse every later try.
    m_starting = false;
    m_lookingTimer.stop();
    if (m_state == State::Unavailable)
        return;
    qCInfo(lcNet).noquote() << "games on this network cannot be listed:" << why;
    setState(State::Unavailable);
}

void GameBrowser::connectBrowserSignals(bool on)
{
    struct Signal {
        const char *name;
        const char *slot;
    };
    // One table serves connecting and disconnecting, so the two cannot drift apart. The slot
    // signatures must match the arguments of the D-Bus signals, or QtDBus does not deliver them.
    // The trailing underscore avoids Qt's signals macro.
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

void GameBrowser::stopBrowsing()
{
    // The disconnect needs the path, so it comes before the path is cleared.
    if (!m_browserPath.isEmpty())
        connectBrowserSignals(false);
    m_browserPath.clear();
    // Pending answers for the old browser and its items find another number and do nothing.
    ++m_generation;
    m_starting = false;
    m_lookingTimer.stop();
    // Remembered before clearing, so listeners hear of it only when there was something to lose.
    // The state is left for the caller to set.
    const bool hadGames = !m_games.isEmpty();
    m_games.clear();
    if (hadGames)
        emit changed();
}

void GameBrowser::start()
{
    if (!m_bus.isConnected()) {
        unavailable(QStringLiteral("no system bus"));
        return;
    }
    // m_starting spans both calls, Prepare and Start, so a second request in between does not
    // create a second browser.
    if (m_starting)
        return;
    m_starting = true;
    const int generation = ++m_generation;
    // Prepare, then Start: no item can come before its signals are connected
    avahi::call(m_bus, QStringLiteral("/"), avahi::kServer2Interface,
                QStringLiteral("ServiceBrowserPrepare"),
                {avahi::kAnyInterface, avahi::kAnyProtocol, avahi::kServiceType, avahi::kDomain, 0u},
                m_timeoutMs, this, [this, generation](const QDBusMessage &reply) {
                    if (generation != m_generation)
                        return;
                    if (avahi::failed(reply) || reply.arguments().isEmpty())
                        return unavailable(avahi::errorText(reply));
                    m_browserPath =
                        qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
                    connectBrowserSignals(true);
                    avahi::call(m_bus, m_browserPath, avahi::kBrowserInterface,
                                QStringLiteral("Start"), {}, m_timeoutMs, this,
                                [this, generation](const QDBusMessage &reply) {
                                    if (generation != m_generation)
                                        return;
                                    m_starting = false;
                                    if (avahi::failed(reply)) {
                                        // Clears the path set above, so the next lookAgain()
                                        // begins with a new browser rather than resolving items of
                                        // one that never started.
                                        stopBrowsing();
                                        return unavailable(avahi::errorText(reply));
                                    }
                                    // A list that already shows games is not turned back into
                                    // Looking; an empty one is.
                                    if (m_state != State::Listed || m_games.isEmpty())
                                        setState(State::Looking);
                                    // Also covers an AllForNow that came before this answer: it
                                    // found a state other than Looking and changed nothing, so the
                                    // timer ends the looking after 2000 ms.
                                    m_lookingTimer.start();
                                });
                });
}

void GameBrowser::lookAgain()
{
    // Remembered so that a daemon which returns later is browsed without another request.
    m_wanted = true;
    if (m_browserPath.isEmpty() || m_starting) {
        // a daemon that failed before may be back; until it answers, the line says so
        start();
        return;
    }
    // The browser is running and reports new items by itself, so only the known ones are checked
    // again. This refreshes changed addresses, drops those that no longer resolve and can bring
    // back a game hidden by forget().
    for (auto game = m_games.cbegin(); game != m_games.cend(); ++game)
        for (const Item &item : game.value())
            resolve(game.key(), item);
}

void GameBrowser::forget(const QString &key)
{
    auto game = m_games.find(key);
    if (game == m_games.end())
        return;
    // The items stay in the map and are only hidden from games(). The daemon may still list the
    // service and would not announce it anew, so erasing them would leave nothing to resolve
    // later.
    for (Item &item : *game)
        item.resolved = false;
    qCInfo(lcNet).noquote() << "gone:" << key << "(did not answer)";
    emit changed();
}

void GameBrowser::onItemNew(int interface, int protocol, const QString &name, const QString &type,
                            const QString &domain, uint flags)
{
    if (type != avahi::kServiceType)
        return;
    if (flags & avahi::kFlagOurOwn) {
        qCDebug(lcNet).noquote() << "our own game is not listed:" << name;
        return;
    }
    Item item;
    item.interface = interface;
    item.protocol = protocol;
    item.type = type;
    item.domain = domain;
    item.flags = flags;
    // A game seen over IPv4 and IPv6 on one interface gives two items under one name. Nothing is
    // emitted yet, since a row needs an address first.
    m_games[name].insert(itemKey(interface, protocol), item);
    resolve(name, item);
}

void GameBrowser::resolve(const QString &name, const Item &item)
{
    const int generation = m_generation;
    // The answer handler keeps the name and this key instead of the item's reference, because the
    // item may be gone when the answer arrives.
    const quint64 key = itemKey(item.interface, item.protocol);
    // the address asked for is the item's own protocol: asked across, the daemon never answers
    avahi::call(m_bus, QStringLiteral("/"), avahi::kServerInterface, QStringLiteral("ResolveService"),
                {item.interface, item.protocol, name, item.type, item.domain, item.protocol, 0u},
                m_timeoutMs, this, [this, generation, name, key](const QDBusMessage &reply) {
                    if (generation != m_generation)
                        return;
                    auto game = m_games.find(name);
                    if (game == m_games.end() || !game->contains(key))
                        return;  // removed meanwhile
                    Item &item = (*game)[key];
                    // Taken before the item changes, so "found" is logged once for a name and not
                    // for each of its items.
                    const bool wasShown = std::any_of(game->cbegin(), game->cend(),
                                                      [](const Item &i) { return i.resolved; });
                    QHostAddress address;
                    quint16 port = 0;
                    // In Avahi's reply the address is argument 7 and the port argument 8, so at
                    // least nine are needed.
                    if (!avahi::failed(reply) && reply.arguments().size() >= 9) {
                        address = QHostAddress(reply.arguments().at(7).toString());
                        port = quint16(reply.arguments().at(8).toUInt());
                    }
                    // A failed call, a short reply, an unreadable address and port 0 all end here,
                    // because the defaults above stay in place.
                    if (address.isNull() || port == 0) {
                        qCDebug(lcNet).noquote() << "could not resolve" << name << avahi::errorText(reply);
                        // An item that had no address was not shown, so the list is the same as
                        // before.
                        if (!item.resolved)
                            return;
                        item.resolved = false;
                        if (std::none_of(game->cbegin(), game->cend(),
                                         [](const Item &i) { return i.resolved; }))
                            qCInfo(lcNet).noquote() << "gone:" << name << "(no longer resolves)";
                        emit changed();
                        return;
                    }
                    // a link-local IPv6 address is only usable with its interface
                    if (address.protocol() == QAbstractSocket::IPv6Protocol && address.isLinkLocal())
                        address.setScopeId(QNetworkInterface::interfaceNameFromIndex(item.interface));
                    // Compared after the scope is set and before the fields are overwritten; a
                    // repeated lookup with the same result then emits nothing.
                    const bool same = item.resolved && item.address == address && item.port == port;
                    item.resolved = true;
                    item.address = address;
                    item.port = port;
                    if (!wasShown)
                        qCInfo(lcNet).noquote() << "found:" << name << "at" << address.toString()
                                                << "port" << port;
                    if (!same)
                        emit changed();
                });
}

void GameBrowser::onItemRemove(int interface, int protocol, const QString &name, const QString &,
                               const QString &, uint)
{
    auto game = m_games.find(name);
    if (game == m_games.end())
        return;
    // Whether the name is shown is worked out before and after the removal: losing the IPv6 item
    // while a resolved IPv4 one remains does not count as gone.
    const bool wasShown = std::any_of(game->cbegin(), game->cend(),
                                      [](const Item &i) { return i.resolved; });
    game->remove(itemKey(interface, protocol));
    const bool shown = std::any_of(game->cbegin(), game->cend(),
                                   [](const Item &i) { return i.resolved; });
    // Erased only after the last use of the iterator, which this invalidates. A name without items
    // would otherwise stay in the map.
    if (game->isEmpty())
        m_games.erase(game);
    if (wasShown && !shown)
        qCInfo(lcNet).noquote() << "gone:" << name;
    if (wasShown != shown)
        emit changed();
}

void GameBrowser::onAllForNow()
{
    m_lookingTimer.stop();
    // Only Looking moves on to Listed, so a late signal cannot hide that the daemon is
    // unavailable.
    if (m_state == State::Looking)
        setState(State::Listed);
}

void GameBrowser::onFailure(const QString &error)
{
    // Clearing the path makes the next lookAgain() create a new browser.
    stopBrowsing();
    unavailable(error);
}

QList<FoundGame> GameBrowser::games() const
{
    QList<FoundGame> rows;
    QList<bool> ipv4;
    for (auto game = m_games.cbegin(); game != m_games.cend(); ++game) {
        const Item *best = nullptr;
        bool local = false;
        for (const Item &item : game.value()) {
            // Gathered before unresolved items are skipped, so one local item marks the whole row,
            // even if its own address is unknown.
            local = local || (item.flags & avahi::kFlagLocal);
            if (!item.resolved)
                continue;
            const bool v4 = item.address.protocol() == QAbstractSocket::IPv4Protocol;
            // The first resolved item is taken, and an IPv4 one replaces it only if it is not IPv4
            // itself. Of IPv6, IPv4, IPv4 the second is chosen.
            if (!best || (v4 && best->address.protocol() != QAbstractSocket::IPv4Protocol))
                best = &item;
        }
        if (!best)
            continue;
        FoundGame row;
        row.key = game.key();
        row.name = game.key();
        row.address = best->address.toString();
        row.connectText = formatHostPort({row.address, best->port}, m_gamePort);
        row.thisComputer = local;
        rows << row;
        // Runs parallel to rows: the same index means the same game, which the sorting below
        // relies on.
        ipv4 << (best->address.protocol() == QAbstractSocket::IPv4Protocol);
    }
    // IPv4 rows first, each part in name order (the map's)
    QList<FoundGame> ordered;
    // The first pass takes the IPv4 rows and the second the others, each keeping its order: A
    // (IPv6), B (IPv4), C (IPv4) becomes B, C, A.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < rows.size(); ++i)
            if (ipv4.at(i) == (pass == 0))
                ordered << rows.at(i);
    return ordered;
}

} // namespace kodavci
