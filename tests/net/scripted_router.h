// A router that answers from a script, for the mapping's tests: what it finds, which public
// ports are taken, whether it keeps only permanent mappings, and a gate that holds a grant until
// the test opens it. Every call is recorded.
#pragma once

#include "net/port_mapper.h"
#include "net/port_mapping.h"

#include <QSet>
#include <QStringList>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace kodavci {
// What the router does, set by the test and read by the router on the mapper's thread.
struct Script {
    RouterProtocol::Method method = RouterProtocol::Method::Upnp;
    RouterStatus found = RouterStatus::Ok;
    QString lan = QStringLiteral("192.168.77.10");
    QString external = QStringLiteral("6.0.0.1");
    QSet<int> taken;              // public ports held by another host (718)
    QSet<int> ownStale;           // of those, ports an earlier run of the game holds
    bool onlyPermanent = false;   // 725 for any lease but 0
    bool chooses = false;         // NAT-PMP: grants the next free port instead of refusing
    bool offersAny = false;       // UPnP IGDv2: AddAnyPortMapping
    std::optional<RouterStatus> addAnswer; // every add answered so
    std::optional<quint32> grantedLease; // none: the lease asked
    std::optional<quint32> epoch;
    bool renewFails = false;
    std::chrono::milliseconds removeTakes{0};

    // a gate the router stops at before it grants (the test opens it)
    bool holdGrant = false;
    bool atGate = false;

    std::mutex mutex;
    std::condition_variable cv;
    QStringList calls;

    void record(const QString &call)
    {
        std::lock_guard lock(mutex);
        calls << call;
        cv.notify_all();
    }
    QStringList seen()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
    int count(const QString &prefix)
    {
        int n = 0;
        for (const QString &c : seen())
            n += c.startsWith(prefix);
        return n;
    }
    void openGate()
    {
        std::lock_guard lock(mutex);
        holdGrant = false;
        cv.notify_all();
    }
};

class ScriptedRouter : public RouterProtocol {
public:
    explicit ScriptedRouter(std::shared_ptr<Script> s) : m_s(std::move(s)) {}
    Method method() const override { return m_s->method; }
    Found find() override
    {
        m_s->record(QStringLiteral("find"));
        std::lock_guard lock(m_s->mutex);
        Found f;
        f.status = m_s->found;
        if (f.status != RouterStatus::NoRouter) {
            f.lanAddress = m_s->lan;
            f.externalAddress = m_s->external;
        }
        return f;
    }
    Grant add(quint16 port, quint16 publicPort, quint32 lease) override
    {
        m_s->record(QStringLiteral("add %1 %2 %3").arg(port).arg(publicPort).arg(lease));
        return grant(publicPort, lease);
    }
    std::optional<Grant> addAny(quint16 port, quint16 publicPort, quint32 lease) override
    {
        if (!m_s->offersAny)
            return std::nullopt;
        m_s->record(QStringLiteral("any %1 %2 %3").arg(port).arg(publicPort).arg(lease));
        quint16 p = publicPort;
        while (m_s->taken.contains(p))
            ++p;
        return grant(p, lease);
    }
    std::optional<Holder> holder(quint16 publicPort) override
    {
        m_s->record(QStringLiteral("holder %1").arg(publicPort));
        if (!m_s->taken.contains(publicPort))
            return std::nullopt;
        if (m_s->ownStale.contains(publicPort))
            return Holder{m_s->lan, QString::fromLatin1(kMappingDescription)};
        return Holder{QStringLiteral("192.168.77.20"), QStringLiteral("other host")};
    }
    Grant renew(quint16 port, quint16 publicPort, quint32 lease) override
    {
        m_s->record(QStringLiteral("renew %1 %2 %3").arg(port).arg(publicPort).arg(lease));
        {
            std::lock_guard lock(m_s->mutex);
            if (m_s->renewFails) {
                m_s->renewFails = false;
                return {RouterStatus::Refused, 0, 0, std::nullopt, QStringLiteral("UPnP error 714")};
            }
        }
        return grant(publicPort, lease);
    }
    bool remove(quint16 port, quint16 publicPort, std::chrono::milliseconds bound) override
    {
        m_s->record(QStringLiteral("remove %1 %2").arg(port).arg(publicPort));
        {
            std::lock_guard lock(m_s->mutex);
            if (m_s->ownStale.remove(publicPort))
                m_s->taken.remove(publicPort);
        }
        std::unique_lock lock(m_s->mutex);
        // a router that answers late: the call gives up at the bound
        m_s->cv.wait_for(lock, std::min(m_s->removeTakes, bound + std::chrono::seconds(5)), [] { return false; });
        return true;
    }

private:
    Grant grant(quint16 publicPort, quint32 lease)
    {
        std::unique_lock lock(m_s->mutex);
        if (m_s->holdGrant) {
            m_s->atGate = true;
            m_s->cv.notify_all();
            m_s->cv.wait(lock, [this] { return !m_s->holdGrant; });
        }
        Grant g;
        g.epoch = m_s->epoch;
        if (m_s->addAnswer) {
            g.status = *m_s->addAnswer;
            g.detail = QStringLiteral("UPnP error 606");
            return g;
        }
        if (m_s->onlyPermanent && lease != 0) {
            g.status = RouterStatus::OnlyPermanentLeases;
            return g;
        }
        if (m_s->taken.contains(publicPort)) {
            if (!m_s->chooses) {
                g.status = RouterStatus::PortTaken;
                return g;
            }
            while (m_s->taken.contains(publicPort))
                ++publicPort;
        }
        g.status = RouterStatus::Ok;
        g.publicPort = publicPort;
        g.lease = m_s->grantedLease.value_or(lease);
        return g;
    }
    std::shared_ptr<Script> m_s;
};

inline PortMapper::RouterFactory factoryOf(const std::shared_ptr<Script> &s)
{
    return [s] { return std::make_unique<ScriptedRouter>(s); };
}

} // namespace kodavci
