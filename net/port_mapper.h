// Keeps the listening port open in the home router while the game listens. Each way of asking
// the router (UPnP, NAT-PMP, the IPv6 pinhole) works on a thread of its own, because every call
// to a router may block for seconds; the window thread only says what it wants (this port
// mapped, or nothing) and hears the answers by queued call. Nothing here ever waits for a router,
// except shutdown(), which gives the removal of a held mapping a bounded moment at Quit.
#pragma once

#include "net/port_mapping.h"

#include <QList>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kodavci {

class PortMapper : public QObject {
    Q_OBJECT
public:
    // Makes one protocol's router; called on that protocol's own thread.
    using RouterFactory = std::function<std::unique_ptr<RouterProtocol>()>;

    explicit PortMapper(QList<RouterFactory> routers, QObject *parent = nullptr);
    // Every held mapping is removed by its thread afterwards; nothing is waited for.
    ~PortMapper() override;

    // UPnP, NAT-PMP and the pinhole of the libraries this program was built with.
    static QList<RouterFactory> systemRouters();

    // Off: a held mapping is removed and nothing more is sent to the router until it is on.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // The game listens on port: keep it mapped. Again with the same port changes nothing.
    void start(quint16 port);
    // Listening has ended: the mapping is removed (not waited for).
    void stop();
    // Quit: stop, then wait at most `bound` for the threads that hold a mapping to remove it.
    void shutdown(std::chrono::milliseconds bound = mapping::kRemovalBound);

    // How long after a lost mapping (renewal refused, and the router would not map it again)
    // the router is asked again; tests shorten it.
    void setRetryAfterLoss(std::chrono::milliseconds delay);
    // Renew this long after each grant instead of at half the lease; tests shorten it.
    void setRenewalDelay(std::chrono::milliseconds delay);

    // The port being mapped; 0 when none (not listening, or switched off).
    quint16 port() const { return m_enabled ? m_listenPort : 0; }
    // Some protocol has not answered yet and none has mapped the port.
    bool isAsking() const;
    // The address to pass on: the first IPv4 mapping; the IPv6 pinhole beside it.
    std::optional<PortMapping> passOn() const;
    std::optional<PortMapping> passOn6() const;
    // When every protocol has answered and none mapped the port: the most telling failure.
    std::optional<PortMapping> failure() const;
    // The address the router sees this machine at, when one told it.
    QString lanAddress() const;

signals:
    // An answer came, or the mapping went.
    void changed();

private:
    struct Worker;
    void want(quint16 port);
    void onResult(int index, int generation, const PortMapping &mapping);

    QList<std::shared_ptr<Worker>> m_workers;
    QList<std::optional<PortMapping>> m_results;
    // the order the answers came in: the first mapping stays the one shown
    QList<int> m_arrival;
    int m_answers = 0;
    bool m_enabled = true;
    quint16 m_listenPort = 0;
    quint16 m_wanted = 0;
    int m_generation = 0;
};

} // namespace kodavci
