// Tells the network that a game is waiting here: one DNS-SD service, published by the
// desktop's Avahi daemon while the program listens with no peer connected.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class OrgFreedesktopAvahiServerInterface;
class OrgFreedesktopAvahiEntryGroupInterface;

namespace kodavci {

class PeerLink;
namespace avahi {
class Daemon;
}

class GameAdvertiser : public QObject {
    Q_OBJECT
public:
    // bus: the system bus in the program, a private one in tests.
    explicit GameAdvertiser(const QDBusConnection &bus, QObject *parent = nullptr);
    // A closed bus connection withdraws the game by itself; this only frees the group.
    ~GameAdvertiser() override;

    // Advertises while the link listens and no peer is connected, on the port it listens on.
    void follow(PeerLink &link);

    // Wanted state; the daemon is brought to it step by step, whatever comes in between.
    void advertise(quint16 port);
    void withdraw();
    bool wanted() const { return m_wanted; }

    // The name the daemon has for the game (after any rename); empty before the first reply.
    QString name() const { return m_name; }
    // The daemon confirmed the name is ours on the network.
    bool isEstablished() const { return m_established; }
    void setCallTimeout(int milliseconds);

    // "Kodavci on <host>", at most 63 bytes of UTF-8 (a DNS label), cut between characters.
    static QString serviceName(const QString &hostName);

signals:
    // Every change of name() or isEstablished(), and every withdrawal.
    void changed();

private slots:
    void onGroupStateChanged(int state, const QString &error);

private:
    void step();
    // Sends call (one at a time); onReply gets its answer unless the daemon changed meanwhile.
    template <typename Reply, typename OnReply>
    void request(const Reply &call, OnReply onReply);
    void onDaemonChanged(const QString &owner);
    void unavailable(const QString &why);
    // Empties the entry group (nothing advertised), then afterReset, then the next step.
    void resetGroup(std::function<void()> afterReset);
    void takeAlternativeName();
    void forgetDaemon();

    QDBusConnection m_bus;
    avahi::Daemon *m_daemon;
    std::unique_ptr<OrgFreedesktopAvahiServerInterface> m_server;   // on the daemon's owner
    std::unique_ptr<OrgFreedesktopAvahiEntryGroupInterface> m_group;
    int m_timeoutMs;
    bool m_wanted = false;
    quint16 m_port = 0;
    bool m_busy = false;        // one call at a time; step() runs again when it ends
    int m_generation = 0;       // counts the daemons seen: old answers are dropped
    bool m_renamePending = false;
    bool m_establishedEarly = false;
    bool m_available = true;    // false after the daemon failed us, until it comes back
    QString m_hostName;
    QString m_name;
    bool m_committed = false;
    quint16 m_committedPort = 0;
    bool m_established = false;
};

} // namespace kodavci
