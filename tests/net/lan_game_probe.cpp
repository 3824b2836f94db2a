// One side of the end-to-end test on two hosts, each with its own Avahi daemon:
//   lan_game_probe host   listens, advertises, and plays the first messages of the peer
//   lan_game_probe join   lists the games in the Connect dialog, connects by the row, plays
//   lan_game_probe join ipv6   the same, by the row's link-local IPv6 address
// Each prints what happened, one line per step, and ends with 0 when all went as it should.
#include "match/peer_message.h"
#include "net/connection_manager.h"
#include "net/game_advertiser.h"
#include "net/game_browser.h"
#include "net/peer_link.h"
#include "scripted_prompts.h"
#include "ui/connect_dialog.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDBusConnection>
#include <QListView>
#include <QTimer>
#include <cstdio>

using namespace kodavci;

namespace {

struct NoView : NetworkView {
    void setStatusText(const QString &) override {}
    void setListenChecked(bool) override {}
};

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int fail(const QString &why)
{
    say(QStringLiteral("FAILED: ") + why);
    QCoreApplication::exit(1);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // the Connect dialog is the only window: its closing must not end the program
    app.setQuitOnLastWindowClosed(false);
    const QString role = app.arguments().value(1);
    const bool ipv6 = app.arguments().value(2) == QLatin1String("ipv6");
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        say(QStringLiteral("FAILED: no system bus"));
        return 1;
    }
    PeerLink link(PeerLink::kGamePort);
    ScriptedPrompts prompts;
    NoView view;
    ConnectionManager manager(link, prompts, view);
    QTimer::singleShot(60000, &app, [] { fail(QStringLiteral("timed out")); });

    GameAdvertiser advertiser(bus);
    GameBrowser browser(bus, PeerLink::kGamePort);
    if (role == QLatin1String("host")) {
        advertiser.follow(link);
        QObject::connect(&advertiser, &GameAdvertiser::changed, &app, [&] {
            if (advertiser.isEstablished())
                say(QStringLiteral("advertised: ") + advertiser.name());
            else
                say(QStringLiteral("withdrawn"));
        });
        QObject::connect(&manager, &ConnectionManager::peerEstablished, &app, [&] {
            say(QStringLiteral("peer connected"));
            manager.send(PeerCode{codeFromText("1234")});
        });
        QObject::connect(&manager, &ConnectionManager::messageReceived, &app,
                         [&](const PeerMessage &message) {
                             say(QStringLiteral("got: ") + formatPeerMessage(message));
                             if (std::holds_alternative<PeerGuess>(message))
                                 manager.send(PeerChat{QStringLiteral("merhaba")});
                         });
        QObject::connect(&link, &PeerLink::serverPeerDisconnected, &app,
                         [&] { say(QStringLiteral("peer left")); });
        QObject::connect(&advertiser, &GameAdvertiser::changed, &app, [&] {
            static int established = 0;
            if (advertiser.isEstablished() && ++established == 2)
                QTimer::singleShot(1500, &app, [] {
                    say(QStringLiteral("quit at ") + QString::number(QDateTime::currentMSecsSinceEpoch()));
                    QCoreApplication::exit(0);
                });
        });
        manager.FileListenItemClick();
        if (!link.isListening())
            return fail(QStringLiteral("cannot listen"));
        return app.exec();
    }
    if (role != QLatin1String("join")) {
        say(QStringLiteral("usage: lan_game_probe host|join"));
        return 2;
    }
    manager.setFoundGames(&browser);
    // the real dialog: its first row is picked as the player would, once it is there
    prompts.connectAnswerer = [&](FoundGames *games) -> std::optional<Prompts::ConnectAnswer> {
        ConnectDialog dialog(QStringLiteral("Computer to connect to"), QStringLiteral("IP Address:"),
                             QString(), games);
        auto *list = dialog.findChild<QListView *>(QStringLiteral("gamesList"));
        say(QStringLiteral("status: ") + dialog.statusText());
        QElapsedTimer opened;
        opened.start();
        QTimer poll;
        poll.setInterval(20);
        int seen = 0;
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (list->model()->rowCount() == 0)
                return;
            // the IPv6 item may answer first; the IPv4 one takes the row when it does
            const QString wanted = ipv6 ? QStringLiteral("%") : QStringLiteral("192.168.");
            const QModelIndex first = list->model()->index(0, 0);
            if (!first.data().toString().contains(wanted) && ++seen < 100)
                return;
            say(QStringLiteral("row: ") + first.data().toString());
            say(QStringLiteral("listed after %1 ms").arg(opened.elapsed()));
            list->setCurrentIndex(first);
            dialog.accept();
        });
        poll.start();
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        say(QStringLiteral("connect to: ") + dialog.answer().text);
        return dialog.answer();
    };
    QObject::connect(&manager, &ConnectionManager::peerEstablished, &app, [&] {
        say(QStringLiteral("connected"));
        manager.send(PeerCode{codeFromText("5678")});
    });
    // after the first messages the client leaves: the host offers its game again, and when
    // it quits, the row goes
    bool left = false;
    bool offeredAgain = false;
    QObject::connect(&manager, &ConnectionManager::messageReceived, &app,
                     [&](const PeerMessage &message) {
                         say(QStringLiteral("got: ") + formatPeerMessage(message));
                         if (std::holds_alternative<PeerCode>(message))
                             manager.send(PeerGuess{codeFromText("1243")});
                         if (std::holds_alternative<PeerChat>(message))
                             QTimer::singleShot(0, &app, [&] {
                                 link.closeClient();
                                 left = true;
                                 say(QStringLiteral("left"));
                             });
                     });
    QObject::connect(&browser, &FoundGames::changed, &app, [&] {
        if (!left)
            return;
        if (!offeredAgain && !browser.games().isEmpty()) {
            offeredAgain = true;
            say(QStringLiteral("offered again: ") + ConnectDialog::rowText(browser.games().first()));
        } else if (offeredAgain && browser.games().isEmpty()) {
            say(QStringLiteral("gone at ") + QString::number(QDateTime::currentMSecsSinceEpoch()));
            QCoreApplication::exit(0);
        }
    });
    QTimer::singleShot(0, &app, [&] {
        manager.FileConnectItemClick();
        if (!link.clientOpen())
            fail(QStringLiteral("nothing to connect to: ") + prompts.texts("message").join(' '));
    });
    return app.exec();
}
