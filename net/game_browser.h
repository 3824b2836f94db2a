// Finds the games waiting on this network: browses for the game's DNS-SD service through the
// desktop's Avahi daemon and resolves each one to an address and port.
#pragma once

#include "match/found_games.h"

#include <QDBusConnection>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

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

    void setCallTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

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
        QHostAddress address;
        quint16 port = 0;
    };
    static quint64 itemKey(int interface, int protocol)
    {
        return (quint64(quint32(interface)) << 32) | quint32(protocol);
    }

    void start();
    void stopBrowsing();
    void resolve(const QString &name, const Item &item);
    void setState(State state);
    void unavailable(const QString &why);
    void connectBrowserSignals(bool on);

    QDBusConnection m_bus;
    quint16 m_gamePort;
    QDBusServiceWatcher *m_watcher = nullptr;
    int m_timeoutMs;
    bool m_wanted = false;    // the list was asked for once: keep browsing
    bool m_starting = false;
    int m_generation = 0;
    QString m_browserPath;
    State m_state = State::Looking;
    QTimer m_lookingTimer;    // AllForNow that never comes does not keep it looking
    QMap<QString, QMap<quint64, Item>> m_games;  // by name
};

} // namespace kodavci
