#include "net/port_mapper.h"

#include "net/log.h"
#include "net/router_protocols.h"

#include <QMetaObject>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kodavci {

// What one protocol's thread and the window thread share. The window thread writes what it
// wants (a port, or 0) with a new generation; the thread works towards it, one blocking call
// after the other, and answers through `receiver`. The thread is detached and keeps this alive
// for as long as it runs: nothing ever waits for it to end.
struct PortMapper::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable settled;
    int generation = 0;      // of the latest wish
    quint16 wantPort = 0;
    bool quit = false;
    int doneGeneration = -1; // the wish the thread has carried out
    bool holding = false;    // a mapping is in the router
    PortMapper *receiver = nullptr;
    int index = 0;
    RouterFactory factory;
    std::atomic<bool> pinhole{false}; // known once the thread has made its router
    std::chrono::milliseconds retryAfterLoss = mapping::kRetryAfterLoss;
    std::optional<std::chrono::milliseconds> renewAfter;

    void run();
    void answer(int gen, const PortMapping &mapping);
};

void PortMapper::Worker::answer(int gen, const PortMapping &mapping)
{
    std::lock_guard lock(mutex);
    if (!receiver)
        return;
    PortMapper *r = receiver;
    const int i = index;
    // the posted call goes with the receiver if it is destroyed before it runs
    QMetaObject::invokeMethod(r, [r, i, gen, mapping] { r->onResult(i, gen, mapping); },
                              Qt::QueuedConnection);
}

void PortMapper::Worker::run()
{
    std::unique_ptr<RouterProtocol> router = factory();
    pinhole = router->method() == RouterProtocol::Method::Pinhole;
    // What this thread has brought about in the router. The wish (wantPort, generation) is
    // the window thread's; each turn of the loop makes one move towards it.
    enum class Phase {
        Idle,     // nothing of ours in the router
        Holding,  // `held` is in the router, renewed when due
        Lost,     // the router forgot `held` and refused it again: asked again now and then
    };
    Phase phase = Phase::Idle;
    PortMapping held;
    std::chrono::steady_clock::time_point grantedAt;
    // what a mapping asked for in generation gen checks between its exchanges with the router
    const auto wantedWhile = [this](int gen) {
        return [this, gen] {
            std::lock_guard l(mutex);
            return generation == gen && !quit;
        };
    };
    const auto take = [&](const PortMapping &m) {
        if (!m.ok())
            return;
        phase = Phase::Holding;
        held = m;
        grantedAt = std::chrono::steady_clock::now();
    };
    std::unique_lock lock(mutex);
    for (;;) {
        const int gen = generation;
        if (gen != doneGeneration) {
            // a new wish: take back what it does not want, then ask for what it does
            const quint16 port = wantPort;
            lock.unlock();
            if (phase == Phase::Holding && held.port != port) {
                const bool confirmed = router->remove(held.port, held.publicPort, mapping::kRemovalBound);
                qCInfo(lcNet).noquote() << methodName(held.method) << "removed the mapping of port"
                                        << held.publicPort << (confirmed ? "" : "(no answer: the lease ends it)");
                phase = Phase::Idle;
            }
            if (phase == Phase::Lost && held.port != port)
                phase = Phase::Idle;
            if (port != 0 && phase != Phase::Holding) {
                const PortMapping m = openPort(*router, port, wantedWhile(gen));
                take(m);
                answer(gen, m);
            }
            lock.lock();
            doneGeneration = gen;
        } else if (quit) {
            break;
        } else if (phase == Phase::Idle) {
            wake.wait(lock);
            continue;
        } else {
            const auto due = phase == Phase::Holding
                                 ? grantedAt + renewAfter.value_or(mapping::renewalDelay(held))
                                 : std::chrono::steady_clock::now() + retryAfterLoss;
            if (wake.wait_until(lock, due) == std::cv_status::no_timeout || generation != doneGeneration
                || quit)
                continue;
            lock.unlock();
            if (phase == Phase::Holding) {
                const qint64 since = std::chrono::duration_cast<std::chrono::seconds>(
                                         std::chrono::steady_clock::now() - grantedAt)
                                         .count();
                const PortMapping m = renewPort(*router, held, since, wantedWhile(gen));
                if (m.ok())
                    take(m);
                else
                    phase = Phase::Lost;
                answer(gen, m);
            } else {
                // a router that was restarting or asleep may take it now
                const PortMapping m = openPort(*router, held.port, wantedWhile(gen));
                take(m);
                if (m.ok())
                    answer(gen, m);
            }
            lock.lock();
        }
        holding = phase == Phase::Holding;
        settled.notify_all();
    }
    lock.unlock();
    router.reset();
}

PortMapper::PortMapper(QList<RouterFactory> routers, QObject *parent) : QObject(parent)
{
    for (int i = 0; i < routers.size(); ++i) {
        auto w = std::make_shared<Worker>();
        w->receiver = this;
        w->index = i;
        w->factory = std::move(routers[i]);
        m_workers << w;
        m_results << std::nullopt;
        m_arrival << 0;
        std::thread([w] { w->run(); }).detach();
    }
}

PortMapper::~PortMapper()
{
    for (const std::shared_ptr<Worker> &w : std::as_const(m_workers)) {
        std::lock_guard lock(w->mutex);
        w->receiver = nullptr;
        w->wantPort = 0;
        ++w->generation;
        w->quit = true;
        w->wake.notify_all();
    }
}

QList<PortMapper::RouterFactory> PortMapper::systemRouters()
{
    return systemRouterFactories();
}

void PortMapper::setRetryAfterLoss(std::chrono::milliseconds delay)
{
    for (const std::shared_ptr<Worker> &w : std::as_const(m_workers)) {
        std::lock_guard lock(w->mutex);
        w->retryAfterLoss = delay;
    }
}

void PortMapper::setRenewalDelay(std::chrono::milliseconds delay)
{
    for (const std::shared_ptr<Worker> &w : std::as_const(m_workers)) {
        std::lock_guard lock(w->mutex);
        w->renewAfter = delay;
    }
}

void PortMapper::want(quint16 port)
{
    const quint16 effective = m_enabled ? port : 0;
    if (effective == m_wanted)
        return;
    m_wanted = effective;
    ++m_generation;
    for (int i = 0; i < m_workers.size(); ++i) {
        const std::shared_ptr<Worker> &w = m_workers[i];
        m_results[i].reset();
        std::lock_guard lock(w->mutex);
        w->generation = m_generation;
        w->wantPort = effective;
        w->wake.notify_all();
    }
    if (effective != 0)
        qCInfo(lcNet) << "asking the router to open port" << effective;
    emit changed();
}

void PortMapper::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    qCInfo(lcNet) << "asking the router:" << (enabled ? "on" : "off");
    want(m_listenPort);
}

void PortMapper::start(quint16 port)
{
    m_listenPort = port;
    want(port);
}

void PortMapper::stop()
{
    m_listenPort = 0;
    want(0);
}

void PortMapper::shutdown(std::chrono::milliseconds bound)
{
    stop();
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (const std::shared_ptr<Worker> &w : std::as_const(m_workers)) {
        std::unique_lock lock(w->mutex);
        w->quit = true;
        w->receiver = nullptr;
        w->wake.notify_all();
        // only a thread that holds a mapping has something to take back; one still searching
        // for the router has nothing, and is not waited for
        w->settled.wait_until(lock, deadline, [&w] { return !w->holding; });
    }
}

void PortMapper::onResult(int index, int generation, const PortMapping &mapping)
{
    if (generation != m_generation || index < 0 || index >= m_results.size())
        return;
    // a renewal keeps its place; a first answer goes last
    if (!m_results[index] || m_results[index]->ok() != mapping.ok())
        m_arrival[index] = ++m_answers;
    m_results[index] = mapping;
    emit changed();
}

bool PortMapper::isAsking() const
{
    if (port() == 0)
        return false;
    // the IPv6 pinhole is a second address beside the first: not waited for
    bool pending = false;
    for (int i = 0; i < m_results.size(); ++i) {
        const std::optional<PortMapping> &r = m_results[i];
        if (!r) {
            pending = pending || !m_workers[i]->pinhole.load();
        } else if (r->ok() && r->method != RouterProtocol::Method::Pinhole) {
            return false;
        }
    }
    return pending;
}

std::optional<PortMapping> PortMapper::passOn() const
{
    if (port() == 0)
        return std::nullopt;
    std::optional<PortMapping> first;
    int firstArrival = 0;
    for (int i = 0; i < m_results.size(); ++i) {
        const std::optional<PortMapping> &r = m_results[i];
        if (r && r->ok() && r->method != RouterProtocol::Method::Pinhole
            && (!first || m_arrival[i] < firstArrival)) {
            first = r;
            firstArrival = m_arrival[i];
        }
    }
    return first;
}

std::optional<PortMapping> PortMapper::passOn6() const
{
    if (port() == 0)
        return std::nullopt;
    for (const std::optional<PortMapping> &r : m_results)
        if (r && r->ok() && r->method == RouterProtocol::Method::Pinhole)
            return r;
    return std::nullopt;
}

std::optional<PortMapping> PortMapper::failure() const
{
    if (port() == 0 || isAsking() || passOn())
        return std::nullopt;
    // the answer that says most about the router wins
    const auto rank = [](MappingFailure f) {
        switch (f) {
        case MappingFailure::BehindAnotherNat:
            return 4;
        case MappingFailure::PortTaken:
            return 3;
        case MappingFailure::Refused:
            return 2;
        case MappingFailure::NoRouter:
            return 1;
        default:
            return 0;
        }
    };
    std::optional<PortMapping> best;
    for (const std::optional<PortMapping> &r : m_results)
        if (r && r->method != RouterProtocol::Method::Pinhole && (!best || rank(r->failure) > rank(best->failure)))
            best = r;
    return best;
}

QString PortMapper::lanAddress() const
{
    for (const std::optional<PortMapping> &r : m_results)
        if (r && r->method != RouterProtocol::Method::Pinhole && !r->lanAddress.isEmpty())
            return r->lanAddress;
    return {};
}

} // namespace kodavci
