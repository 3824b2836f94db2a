// A crowded lobby: 1,000 players enter the room within two seconds, their presences handed
// over in batches as the network delivers them, into the lobby's list shown in its window.
// Reports the time from the last presence to the list drawn complete, the longest stall of
// the event loop meanwhile, and the memory the crowd took; then the same crowd changing state.
#include "ui/xmpp/lobby_model.h"
#include "ui/xmpp/lobby_window.h"
#include "ui/xmpp/xmpp_screens.h"

#include "process_memory.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>

using namespace kodavci;

namespace {

constexpr int kPlayers = 1000;
constexpr int kSpreadMs = 2000;

// The account as the lobby sees it: logged in, in the room at once, every call a no-op.
struct RoomOnly : XmppService {
    XmppLinkState linkState() const override { return XmppLinkState::loggedIn; }
    void logIn(const QString &, const QString &, bool) override {}
    void logOut() override {}
    void invite(const QString &) override { ++invitations; }
    void answerInvitation(bool) override {}
    void joinRoom(const QString &, const QString &) override {}
    void leaveRoom() override {}
    void setLobbyState(OccupantState, std::optional<qint32>) override {}
    void sayInRoom(const QString &) override {}
    int invitations = 0;
};

// The viewport's next paint after the last presence: the list is on the screen whole.
struct PaintWatch : QObject {
    bool armed = false;
    qint64 paintedAt = -1;
    QElapsedTimer *clock = nullptr;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (armed && event->type() == QEvent::Paint && paintedAt < 0)
            paintedAt = clock->elapsed();
        return false;
    }
};

QList<OccupantChange> crowd(bool changing)
{
    QList<OccupantChange> out;
    out.reserve(kPlayers);
    std::mt19937 random(1000);
    for (int i = 0; i < kPlayers; ++i) {
        const auto state = changing ? OccupantState((i + 1) % 3) : OccupantState(i % 3);
        out.append({QStringLiteral("player%1").arg(i), true, state, qint32(1000 + i % 900)});
    }
    std::shuffle(out.begin(), out.end(), random);
    return out;
}

// batch: presences handed over at once; the crowd arrives spread over kSpreadMs. changing:
// the crowd is in the room already and every player changes state. They go the program's
// way: the lobby's screens hear them from the account, with "Find me an opponent" on, so each
// batch also asks the pairing rule.
void lobbyCrowd(benchmark::State &state, int batch, bool changing)
{
    const QList<OccupantChange> joins = crowd(false);
    const QList<OccupantChange> changes = crowd(true);
    for (auto _ : state) {
        QTemporaryDir dir;
        RoomOnly room;
        XmppScreensSetup setup;
        setup.service = [&room] { return &room; };
        setup.settingsPath = dir.filePath(QStringLiteral("settings.ini"));
        XmppScreens screens(setup);
        screens.settings().setLobbyRoom(QStringLiteral("lobby@rooms.example.org"));
        screens.settings().setNickname(QStringLiteral("player0"));
        screens.openLobby();
        LobbyWindow &window = *screens.lobbyWindow();
        LobbyModel &model = screens.lobbyModel();
        window.findChild<QAbstractButton *>(QStringLiteral("lobbyJoin"))->click();
        emit room.roomJoined();
        window.findChild<QAbstractButton *>(QStringLiteral("lobbyFind"))->click();
        if (changing)
            emit room.roomPresences(joins);
        const QList<OccupantChange> &script = changing ? changes : joins;
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

        QElapsedTimer clock;
        PaintWatch watch;
        watch.clock = &clock;
        window.list()->viewport()->installEventFilter(&watch);

        QElapsedTimer sinceTick;
        qint64 longestStall = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(2);
        QObject::connect(&ticker, &QTimer::timeout, [&] { longestStall = qMax(longestStall, sinceTick.restart()); });

        const int batches = (kPlayers + batch - 1) / batch;
        const int everyMs = qMax(1, kSpreadMs / batches);
        int next = 0;
        qint64 lastPresenceAt = -1;
        qint64 loopBackAt = -1;
        qint64 longestApplyNs = 0;
        QTimer feeder;
        feeder.setTimerType(Qt::PreciseTimer);
        feeder.setInterval(everyMs);
        QObject::connect(&feeder, &QTimer::timeout, [&] {
            if (next >= script.size())
                return;
            const int n = int(qMin<qsizetype>(batch, script.size() - next));
            QElapsedTimer applying;
            applying.start();
            emit room.roomPresences(script.mid(next, n));
            longestApplyNs = qMax(longestApplyNs, applying.nsecsElapsed());
            next += n;
            if (next == script.size()) {
                lastPresenceAt = clock.elapsed();
                watch.armed = true;
                feeder.stop();
                // the loop's next round: whatever the last batch queued has been done
                QTimer::singleShot(0, [&] { loopBackAt = clock.elapsed(); });
            }
        });

        const double rssBefore = statusMiB("VmRSS");
        double rssMax = rssBefore;
        clock.start();
        sinceTick.start();
        ticker.start();
        feeder.start();
        QElapsedTimer sample;
        sample.start();
        // done: the loop has come round after the last batch, and the list has been drawn
        // (a change that touches no row in view draws nothing: then a while after it)
        auto done = [&] {
            return loopBackAt >= 0 && (watch.paintedAt >= 0 || clock.elapsed() > loopBackAt + 200);
        };
        while (!done() && clock.elapsed() < kSpreadMs + 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (sample.elapsed() > 20) {
                rssMax = qMax(rssMax, statusMiB("VmRSS"));
                sample.restart();
            }
        }
        // a little longer, so a late stall would show
        const qint64 settle = clock.elapsed() + 100;
        while (clock.elapsed() < settle)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ticker.stop();
        rssMax = qMax(rssMax, statusMiB("VmRSS"));

        const int rows = window.list()->model()->rowCount();
        if (rows != kPlayers || loopBackAt < 0)
            state.SkipWithError("the list did not come complete");
        const double complete = double(qMax(watch.paintedAt, loopBackAt) - lastPresenceAt);
        state.counters["invitations"] = room.invitations;
        int looking = 0;
        for (int r = 0; r < model.rowCount(); ++r)
            looking += model.at(r).state == OccupantState::looking;
        state.counters["rows"] = rows;
        state.counters["looking"] = looking;
        state.counters["complete_after_last_ms"] = complete;
        state.counters["spread_ms"] = double(lastPresenceAt);
        state.counters["longest_stall_ms"] = double(longestStall);
        state.counters["longest_batch_ms"] = double(longestApplyNs) / 1e6;
        state.counters["rss_growth_MiB"] = rssMax - rssBefore;
        std::printf("lobby %s, batches of %d every %d ms: %d rows, drawn complete %.0f ms after the last "
                    "presence (%lld ms after the first), longest stall %lld ms, longest batch %.2f ms, RSS +%.1f MiB\n",
                    changing ? "state changes" : "arrivals", batch, everyMs, rows, complete,
                    (long long)lastPresenceAt, (long long)longestStall, double(longestApplyNs) / 1e6,
                    rssMax - rssBefore);
    }
}
BENCHMARK_CAPTURE(lobbyCrowd, arrivalsOneByOne, 1, false)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(lobbyCrowd, arrivalsBy10, 10, false)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(lobbyCrowd, arrivalsBy100, 100, false)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(lobbyCrowd, arrivalsAllAtOnce, kPlayers, false)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(lobbyCrowd, changesBy10, 10, true)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
