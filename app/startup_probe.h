// KODAVCI_STARTUP_PROBE=1: at the first frame of the window it watches for, a program prints
// the monotonic clock and its resident memory, then quits. The start-up benchmark reads the
// line from the game and from the bare Qt program it is compared with, so both use this one.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <chrono>
#include <cstdio>
#include <functional>

namespace kodavci {

class StartupProbe : public QObject {
public:
    // isTheWindow: true for the object whose first paint is the frame to time
    explicit StartupProbe(std::function<bool(QObject *)> isTheWindow)
        : m_isTheWindow(std::move(isTheWindow))
    {
    }

    static bool wanted() { return qEnvironmentVariableIntValue("KODAVCI_STARTUP_PROBE") == 1; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && m_isTheWindow(watched)) {
            m_seen = true;
            // queued: the frame is flushed to the screen before the report
            QMetaObject::invokeMethod(this, &StartupProbe::report, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void report()
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        long long rssKb = -1;
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("VmRSS:"))
                    rssKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
            }
        }
        std::printf("first-frame-ns %lld rss-kb %lld\n",
                    static_cast<long long>(std::chrono::nanoseconds(now).count()), rssKb);
        std::fflush(stdout);
        // what the first frame set going (the game's start-up save) finishes before the end
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }

    std::function<bool(QObject *)> m_isTheWindow;
    bool m_seen = false;
};

} // namespace kodavci
