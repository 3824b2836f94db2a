// Finds the games waiting on this network: browses for the game's DNS-SD service through the
// desktop's Avahi daemon and resolves each one to an address and port.
#pragma once

#include "match/found_games.h"
#include "net/avahi_bus.h"

#include <QDBusConnection>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

class QDBusServiceWatcher;

namespace kodavci {

class GameBrowser : public FoundGames {
    Q_OBJECT
public:
    // bus: the system bus in the program, a private one in tests. Nothing is asked of it
    // before the first lookAgain().
    explicit GameBrowser(const QDBusConnection &bus, quint16 gamePort, QObject *parent = nullptr);
    ~GameBrowser() override;

    State state() const override { return m_state; }
    QList<FoundGame> games() const override;
    void lookAgain() override;
    void forget(const QString &key) override;

    // How long it waits on the daemon; tests shorten it.
    struct Timing {
        int callMs = avahi::kDefaultCallTimeoutMs;  // one call's answer
        int lookingMs = 2000;    // the daemon's AllForNow, which it says about a second in
        int retryMs = 500;       // before a failed resolve is asked again (times the attempt)
    };
    void setTiming(const Timing &timing);
    void setCallTimeout(int milliseconds) { m_timing.callMs = milliseconds; }

    // Where a listed game is now, as the daemon told it (an IPv6 link-local one with its
    // interface): what a pick connects to, with no text in between.
    struct Endpoint {
        QHostAddress address;
        quint16 port = 0;
    };
    std::optional<Endpoint> endpoint(const QString &key) const;

    // At most this many resolves wait for their answers at once: the system bus refuses a
    // connection more than 128 pending calls, and a network with many games must not cost
    // the one the player looks for.
    static constexpr int kResolvesInFlight = 32;
    static constexpr int kResolveAttempts = 4;

private slots:
    void onItemNew(int interface, int protocol, const QString &name, const QString &type,
                   const QString &domain, uint flags);
    void onItemRemove(int interface, int protocol, const QString &name, const QString &type,
                      const QString &domain, uint flags);
    void onAllForNow();
    void onFailure(const QString &error);

private:
    // one (interface, protocol) on which a game was seen
    struct Item {
        int interface = -1;
        int protocol = -1;
        QString type;
        QString domain;
        uint flags = 0;
        bool resolved = false;
        bool asking = false;     // queued or in flight
        int failures = 0;        // since it last resolved
        QHostAddress address;
        quint16 port = 0;
    };
    struct Ask {
        QString name;
        quint64 key = 0;
    };
    static quint64 itemKey(int interface, int protocol)
    {
        return (quint64(quint32(interface)) << 32) | quint32(protocol);
    }

    void start();
    void stopBrowsing();
    void resolve(const QString &name, Item &item);
    void sendResolves();
    void onResolved(const QString &name, quint64 key, const QDBusMessage &reply);
    const Item *shownItem(const QString &name) const;
    void setState(State state);
    void unavailable(const QString &why);
    void connectBrowserSignals(bool on);

    QDBusConnection m_bus;
    quint16 m_gamePort;
    QDBusServiceWatcher *m_watcher = nullptr;
    Timing m_timing;
    bool m_wanted = false;    // the list was asked for once: keep browsing
    bool m_starting = false;
    int m_generation = 0;
    QString m_browserPath;
    State m_state = State::Looking;
    QTimer m_lookingTimer;    // AllForNow that never comes does not keep it looking
    QMap<QString, QMap<quint64, Item>> m_games;  // by name
    QList<Ask> m_queue;       // resolves waiting for a place
    int m_inFlight = 0;       // resolves sent and not answered, of any generation
};

} // namespace kodavci
