// The XMPP road against a real server on loopback: the log-in (TCP, TLS, SASL, session), an
// invitation until both sides hold the match, a sealed line's round trip, and the memory an
// account connected costs. The server is prosody in a network namespace of this run's own
// (tests/net/xmpp_server.sh); this process joins that namespace before any thread starts.
// Needs root; without it, or without prosody, it says so in one line and measures nothing.
#include "net/xmpp/xmpp_road.h"

#include "process_memory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kodavci;

namespace {

const QString kHost = QStringLiteral("127.0.0.1");

// Runs the event loop until done() holds: asleep between events, woken at once by the road's
// answers (and every 5 ms, for the limit).
template <typename F>
bool spinUntil(F done, int limitMs = 10000)
{
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

XmppAccount account(const char *user)
{
    XmppAccount a;
    a.jid = QString::fromLatin1(user) + QStringLiteral("@kodavci.test");
    a.password = QString::fromLatin1(user) + QStringLiteral("-pass");
    a.host = kHost;
    return a;
}

XmppTimings benchTimings()
{
    XmppTimings t;
    // the bench invites the same friend many times a second
    t.invitationSpacing = std::chrono::milliseconds(0);
    return t;
}

bool online(XmppRoad &road, const char *user)
{
    road.setTimings(benchTimings());
    road.logIn(account(user));
    return spinUntil([&] { return road.state() == XmppState::Online; });
}

// Median, first and last of the samples, in ms, as the run's counters.
void report(benchmark::State &state, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["min_ms"] = samples.front();
    state.counters["max_ms"] = samples.back();
}

void memoryConnected(benchmark::State &state)
{
    for (auto _ : state) {
        const double before = statusMiB("VmRSS");
        {
            XmppRoad road;
            if (!online(road, "carol")) {
                state.SkipWithError("no log-in");
                return;
            }
            QElapsedTimer settle;
            settle.start();
            spinUntil([&] { return settle.elapsed() > 500; });
            state.counters["rss_delta_MiB"] = statusMiB("VmRSS") - before;
            road.logOut();
        }
    }
}

void logIn(benchmark::State &state)
{
    std::vector<double> samples;
    for (auto _ : state) {
        XmppRoad road;
        road.setTimings(benchTimings());
        QElapsedTimer t;
        t.start();
        road.logIn(account("alice"));
        if (!spinUntil([&] { return road.state() == XmppState::Online; })) {
            state.SkipWithError("no log-in");
            return;
        }
        const double ms = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        samples.push_back(ms);
        road.logOut();
        // the old session's end reaches the server before the next log-in replaces it
        QElapsedTimer gap;
        gap.start();
        spinUntil([&] { return gap.elapsed() > 30; });
    }
    report(state, samples);
}

struct Pair {
    XmppRoad a;
    XmppRoad b;
    bool ready = false;
    Pair()
    {
        QObject::connect(&b, &XmppRoad::invitationReceived, &b, [this] { b.acceptInvitation(); });
        ready = online(a, "alice") && online(b, "bob");
    }
    // Invites and waits for both sides to hold the match; the time from invite() on.
    double match()
    {
        bool aIn = false, bIn = false;
        double invitedAt = 0, aAt = 0, bAt = 0;
        QElapsedTimer t;
        const auto ci = QObject::connect(&b, &XmppRoad::invitationReceived, [&] { invitedAt = t.nsecsElapsed() / 1e6; });
        const auto ca = QObject::connect(&a, &XmppRoad::peerEstablished, [&] { aIn = true; aAt = t.nsecsElapsed() / 1e6; });
        const auto cb = QObject::connect(&b, &XmppRoad::peerEstablished, [&] { bIn = true; bAt = t.nsecsElapsed() / 1e6; });
        t.start();
        a.invite(QStringLiteral("bob@kodavci.test"));
        const bool ok = spinUntil([&] { return aIn && bIn; });
        const double ms = t.nsecsElapsed() / 1e6;
        if (getenv("KXB_TRACE"))
            std::fprintf(stderr, "trace invited %.2f b %.2f a %.2f\n", invitedAt, bAt, aAt);
        QObject::disconnect(ci);
        QObject::disconnect(ca);
        QObject::disconnect(cb);
        return ok ? ms : -1;
    }
    void end()
    {
        a.endMatch();
        spinUntil([&] { return !b.inMatch(); });
    }
};

void invitationToMatch(benchmark::State &state)
{
    Pair p;
    if (!p.ready) {
        state.SkipWithError("no log-in");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const double ms = p.match();
        if (ms < 0) {
            state.SkipWithError("the match did not start");
            return;
        }
        state.SetIterationTime(ms / 1000);
        samples.push_back(ms);
        p.end();
    }
    report(state, samples);
}

// gapMs: a pause between the round trips, as a match has (a server's rate limit on each client
// takes back-to-back lines only at its rate)
void sealedRoundTrip(benchmark::State &state, int gapMs)
{
    Pair p;
    if (!p.ready || p.match() < 0) {
        state.SkipWithError("no match");
        return;
    }
    // bob answers every guess with one of his own
    QObject::connect(&p.b, &XmppRoad::messageReceived, &p.b,
                     [&](const PeerMessage &) { p.b.send(PeerGuess{codeFromText(QStringView(u"4321"))}); });
    int answers = 0;
    QObject::connect(&p.a, &XmppRoad::messageReceived, &p.a, [&](const PeerMessage &) { ++answers; });
    std::vector<double> samples;
    for (auto _ : state) {
        const int before = answers;
        QElapsedTimer t;
        t.start();
        p.a.send(PeerGuess{codeFromText(QStringView(u"1234"))});
        if (!spinUntil([&] { return answers > before; }, 5000)) {
            state.SkipWithError("no answer");
            return;
        }
        const double ms = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        samples.push_back(ms);
        if (gapMs > 0) {
            QElapsedTimer gap;
            gap.start();
            spinUntil([&] { return gap.elapsed() >= gapMs; });
        }
    }
    report(state, samples);
    p.end();
}

// A thousand occupants enter the lobby while we are in it, then we enter it again with all of
// them there: how long the list takes to be complete, and the longest the window thread went
// without running a 5 ms timer meanwhile.
void lobbyCrowd(benchmark::State &state)
{
    constexpr int kCrowd = 1000;
    constexpr int kPerProcess = 250;
    const QString room = QStringLiteral("lobby-v1@conference.kodavci.test");
    for (auto _ : state) {
        XmppRoad road;
        if (!online(road, "alice")) {
            state.SkipWithError("no log-in");
            return;
        }
        QSet<QString> present;
        int batches = 0;
        QElapsedTimer clock;
        clock.start();
        qint64 lastPresence = 0;
        QObject::connect(&road, &XmppRoad::roomPresences, [&](const QList<LobbyPresence> &list) {
            ++batches;
            for (const LobbyPresence &p : list) {
                if (p.available)
                    present.insert(p.nick);
                else
                    present.remove(p.nick);
            }
            lastPresence = clock.elapsed();
        });
        qint64 gapMax = 0;
        QElapsedTimer beat;
        beat.start();
        QTimer heart;
        heart.setInterval(5);
        heart.setTimerType(Qt::PreciseTimer);
        QObject::connect(&heart, &QTimer::timeout, [&] { gapMax = std::max(gapMax, beat.restart() - 5); });
        road.joinRoom(room, QStringLiteral("alice"));
        if (!spinUntil([&] { return present.contains(QStringLiteral("alice")); })) {
            state.SkipWithError("not in the room");
            return;
        }
        const double rssBefore = statusMiB("VmRSS");
        heart.start();
        std::vector<std::unique_ptr<QProcess>> crowd;
        const qint64 stormStart = clock.elapsed();
        for (int first = 1; first <= kCrowd; first += kPerProcess) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral(KODAVCI_XMPP_CROWD),
                     {QString::number(first), QString::number(kPerProcess), room, kHost});
            crowd.push_back(std::move(p));
        }
        const bool all = spinUntil([&] { return present.size() >= kCrowd + 1; }, 240000);
        state.counters["storm_s"] = (lastPresence - stormStart) / 1000.0;
        state.counters["storm_gap_max_ms"] = double(gapMax);
        state.counters["rss_delta_MiB"] = statusMiB("VmRSS") - rssBefore;
        if (!all) {
            for (auto &p : crowd)
                p->kill();
            std::fprintf(stderr, "lobby: %lld of %d in the room\n", static_cast<long long>(present.size()), kCrowd + 1);
            state.SkipWithError("the crowd did not all come");
            return;
        }
        // again, with the thousand already there: they all come at once
        road.leaveRoom();
        present.clear();
        gapMax = 0;
        batches = 0;
        spinUntil([&] { return false; }, 300);
        beat.restart();
        const qint64 joinAt = clock.elapsed();
        road.joinRoom(room, QStringLiteral("alice"));
        spinUntil([&] { return present.size() >= kCrowd + 1; }, 30000);
        state.counters["join_complete_ms"] = double(lastPresence - joinAt);
        state.counters["join_gap_max_ms"] = double(gapMax);
        state.counters["join_batches"] = batches;
        for (auto &p : crowd) {
            p->closeWriteChannel();
            if (!p->waitForFinished(5000))
                p->kill();
        }
        road.logOut();
    }
}

} // namespace

BENCHMARK(lobbyCrowd)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(memoryConnected)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(logIn)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(invitationToMatch)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(sealedRoundTrip, backToBack, 0)->Iterations(300)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK_CAPTURE(sealedRoundTrip, paced, 100)->Iterations(50)->Unit(benchmark::kMicrosecond)->UseManualTime();

int main(int argc, char **argv)
{
    if (geteuid() != 0) {
        std::printf("SKIPPED: bench_xmpp needs root (a network namespace for its server)\n");
        return 0;
    }
    if (std::system("command -v prosody >/dev/null 2>&1 && command -v prosodyctl >/dev/null 2>&1") != 0) {
        std::printf("SKIPPED: bench_xmpp needs prosody (tools/deps.sh: kodavci_test_packages)\n");
        return 0;
    }
    const std::string name = "kxb" + std::to_string(getpid());
    QTemporaryDir dir(QStringLiteral("/tmp/kxb-XXXXXX"));
    const std::string work = dir.path().toStdString() + "/srv";
    const std::string script = KODAVCI_XMPP_SERVER;
    // KXB_SERVER: more options for the server (--limits: Debian's rate limit on each client)
    const char *more = getenv("KXB_SERVER");
    if (std::system((script + " up " + name + " " + work + " --players 1000 " + (more ? more : "") + " >&2").c_str()) != 0) {
        std::printf("SKIPPED: the benchmark's server did not start\n");
        return 0;
    }
    const int ns = open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    // this thread, and every thread it starts from now on, lives beside the server
    if (ns < 0 || setns(ns, CLONE_NEWNET) != 0) {
        std::system((script + " down " + name + " " + work).c_str());
        std::printf("SKIPPED: cannot enter the server's namespace\n");
        return 0;
    }
    ::close(ns);
    setenv("SSL_CERT_FILE", (work + "/ca.pem").c_str(), 1);
    int rc = 0;
    {
        QCoreApplication app(argc, argv);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    rc = std::system((script + " down " + name + " " + work + " >/dev/null").c_str());
    return rc == 0 ? 0 : 1;
}
