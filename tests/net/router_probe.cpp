// The game's network layer without its windows, driven line by line from stdin, for the router
// test in network namespaces: the real PeerLink, ConnectionManager and PortMapper with the
// libraries' routers. It prints what the player would see and how long the event loop ever
// waited.
//
// stdin:  listen | connect HOST[:PORT] | send TEXT | myaddress | quit
// stdout: "status TEXT" on every status line, "passon ADDRESS" when it changes, "peer ...",
//         "received TEXT", "myaddress TEXT", and at quit "stall-max MS" (the longest any one
//         event took on the main thread), "gap-max MS" (the longest a 5 ms timer came late,
//         which a loaded machine adds to) and "quit-ms MS".
#include "../support/timed_application.h"
#include "match/match_view.h"
#include "net/connection_manager.h"
#include "net/peer_link.h"
#include "net/port_mapper.h"
#include "scripted_prompts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

using namespace kodavci;

namespace {

void say(const QString &line)
{
    QString text = line;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}


class PrintedView : public NetworkView {
public:
    void setStatusText(const QString &text) override { say(QStringLiteral("status ") + text); }
    void setListenChecked(bool) override {}
};

} // namespace

int main(int argc, char **argv)
{
    TimedApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("port"), QStringLiteral("listening port"), QStringLiteral("port"),
                      QStringLiteral("1024")});
    parser.addOption({QStringLiteral("no-router"), QStringLiteral("never ask the router")});
    parser.addOption({QStringLiteral("code"), QStringLiteral("the code message sent to every peer"),
                      QStringLiteral("message"), QStringLiteral("!1234")});
    parser.process(app);

    PeerLink link(quint16(parser.value(QStringLiteral("port")).toUInt()));
    ScriptedPrompts prompts;
    PrintedView view;
    ConnectionManager manager(link, prompts, view);
    std::unique_ptr<PortMapper> mapper;
    if (!parser.isSet(QStringLiteral("no-router"))) {
        mapper = std::make_unique<PortMapper>(PortMapper::systemRouters());
        manager.setPortMapper(mapper.get());
    }
    QString passOn;
    if (mapper)
        QObject::connect(mapper.get(), &PortMapper::changed, &app, [&] {
            const QString now = manager.passOnAddress();
            if (now != passOn)
                say(QStringLiteral("passon ") + (now.isEmpty() ? QStringLiteral("-") : now));
            passOn = now;
        });
    const QString code = parser.value(QStringLiteral("code"));
    QObject::connect(&manager, &ConnectionManager::peerEstablished, &app, [&link, code] {
        say(QStringLiteral("peer established"));
        link.sendToPeer(code);
    });
    QObject::connect(&link, &PeerLink::messageReceived, &app,
                     [](const PeerMessage &m) { say(QStringLiteral("received ") + formatPeerMessage(m)); });

    // how late a 5 ms timer ever came
    QElapsedTimer beat;
    beat.start();
    qint64 gapMax = 0;
    QTimer heart;
    heart.setInterval(5);
    heart.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heart, &QTimer::timeout, &app, [&] {
        gapMax = std::max(gapMax, beat.restart() - 5);
    });
    heart.start();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[1024];
        static QByteArray pending;
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            pending = "quit\n";
        } else {
            pending.append(buffer, n);
        }
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            const QString word = line.section(QLatin1Char(' '), 0, 0);
            const QString rest = line.section(QLatin1Char(' '), 1);
            if (word == QLatin1String("listen")) {
                manager.FileListenItemClick();
            } else if (word == QLatin1String("connect")) {
                prompts.textAnswers.push_back(rest);
                manager.FileConnectItemClick();
            } else if (word == QLatin1String("send")) {
                link.sendToPeer(rest);
            } else if (word == QLatin1String("myaddress")) {
                say(QStringLiteral("myaddress ") + manager.myAddressText());
            } else if (word == QLatin1String("quit")) {
                QElapsedTimer quitting;
                quitting.start();
                manager.shutdown();
                mapper.reset();
                say(QStringLiteral("stall-max %1").arg(app.longest));
                say(QStringLiteral("gap-max %1").arg(gapMax));
                say(QStringLiteral("quit-ms %1").arg(quitting.elapsed()));
                app.quit();
                return;
            }
        }
    });
    return app.exec();
}
