// The probes' application: it times every event the main thread handles, so a probe can tell
// the longest time the window thread was held.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>

class TimedApplication : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth++ > 0) {
            const bool r = QCoreApplication::notify(receiver, event);
            --m_depth;
            return r;
        }
        QElapsedTimer t;
        t.start();
        const bool r = QCoreApplication::notify(receiver, event);
        --m_depth;
        longest = std::max(longest, t.elapsed());
        return r;
    }
    qint64 longest = 0;

private:
    int m_depth = 0;
};
