// The benchmarks' reading of their own memory.
#pragma once

#include <QByteArray>
#include <QFile>

// A "/proc/self/status" value such as VmRSS or VmHWM, in MiB; -1 where there is none.
inline double statusMiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}
