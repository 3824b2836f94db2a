// A D-Bus daemon of the test's own, so that no test speaks on the machine's buses.
#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

namespace kodavci {

// dbus-daemon --session on its own socket, for as long as the object lives. With
// maxRepliesPerConnection, the daemon refuses a connection more pending calls than that, as the
// system bus does at 128.
class PrivateBus {
public:
    explicit PrivateBus(int maxRepliesPerConnection = 0)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty())
            return;
        QStringList arguments{QStringLiteral("--session")};
        // the session bus's own configuration, with the one limit changed
        const QString session = QStringLiteral("/usr/share/dbus-1/session.conf");
        if (maxRepliesPerConnection > 0 && QFile::exists(session) && m_config.open()) {
            m_config.write(QStringLiteral(
                "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><include>%1</include>"
                "<limit name=\"max_replies_per_connection\">%2</limit></busconfig>\n")
                               .arg(session)
                               .arg(maxRepliesPerConnection)
                               .toUtf8());
            m_config.close();
            arguments = {QStringLiteral("--config-file=") + m_config.fileName()};
        }
        m_daemon.start(program, arguments + QStringList{QStringLiteral("--print-address"),
                                 QStringLiteral("--nofork"), QStringLiteral("--nopidfile")});
        if (!m_daemon.waitForStarted(10000))
            return;
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(20000)) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString &name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.terminate();
        m_daemon.waitForFinished(10000);
    }
    bool isRunning() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    // A new connection of its own to the bus, closed with the bus.
    QDBusConnection connect(const QString &name)
    {
        const QString unique = name + QString::number(++m_count) + QLatin1Char('_')
                               + QString::number(QCoreApplication::applicationPid());
        m_connections << unique;
        return QDBusConnection::connectToBus(m_address, unique);
    }

private:
    QTemporaryFile m_config;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
    int m_count = 0;
};

} // namespace kodavci
