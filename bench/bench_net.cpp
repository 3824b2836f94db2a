// The transport between two copies of the game over loopback: the round trip of
// one message, the decoder alone, and the memory of a receiver fed 100 MB of
// garbage by a peer.
#include "net/framing.h"
#include "net/peer_link.h"

#include "process_memory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace kodavci;

namespace {

// Runs the event loop until done() holds (or a generous limit passes).
template <typename F>
bool spinUntil(F done, int limitMs = 60000)
{
    // The condition is tested before the first round, so one that already holds returns at once
    // without running any events. The limit is checked only between rounds, so a slow handler can
    // overrun it.
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

void roundTrip(benchmark::State &state)
{
    PeerLink server(0);
    PeerLink client(0);
    if (!server.startListening()) {
        state.SkipWithError("cannot listen");
        return;
    }
    // The link was made with port 0, so its real port is known only once it listens.
    client.setPeerPort(server.serverPort());
    // The server scores a guess and answers with its own.
    QObject::connect(&server, &PeerLink::messageReceived,
                     [&](const PeerMessage &) { server.sendToPeer(QStringLiteral("4321")); });
    int answers = 0;
    bool connected = false;
    QObject::connect(&client, &PeerLink::messageReceived, [&](const PeerMessage &) { ++answers; });
    QObject::connect(&client, &PeerLink::clientConnected, [&] { connected = true; });
    client.connectToHost(QStringLiteral("127.0.0.1"));
    if (!spinUntil([&] { return connected; }, 10000)) {
        state.SkipWithError("no connection");
        return;
    }
    // An accepted connection is the server's peer once it has sent its code.
    client.sendToPeer(QStringLiteral("!1234"));
    // Waiting for an answer as well as for the peer uses up the reply to the code. Otherwise the
    // first timed round could end on that reply instead of its own.
    if (!spinUntil([&] { return server.hasServerPeer() && answers > 0; }, 10000)) {
        state.SkipWithError("the server never took the client for its peer");
        return;
    }
    for (auto _ : state) {
        // The round ends when the count passes this snapshot: with one answer so far, it ends at
        // two.
        const int before = answers;
        client.sendToPeer(QStringLiteral("1234"));
        if (!spinUntil([&] { return answers > before; }, 10000)) {
            state.SkipWithError("no answer for 10 s");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
// Timed by the wall clock, since part of a round trip is waiting, which CPU time would leave out.
BENCHMARK(roundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void decodeFramedStream(benchmark::State &state)
{
    QByteArray stream;
    // Built once, outside the timed loop. Every fifth message is the longer text with a letter
    // outside ASCII: 4,000 of them among 16,000 short ones.
    for (int i = 0; i < 20000; ++i)
        stream += encodeMessage(i % 5 == 0 ? QString::fromUtf8("*Merhaba, nasılsın?") : QStringLiteral("1234"));
    QString message;
    for (auto _ : state) {
        // A fresh decoder for each pass, so nothing left over from the last one is carried in.
        MessageDecoder decoder;
        int count = 0;
        // Pieces of 4096 bytes cut across messages, so the decoder has to keep an unfinished one
        // until the next feed. The last piece is shorter: 10,000 bytes would go in as 4096, 4096
        // and 1808.
        for (qsizetype pos = 0; pos < stream.size(); pos += 4096) {
            decoder.feed(QByteArrayView(stream).sliced(pos, qMin<qsizetype>(4096, stream.size() - pos)));
            // Each piece is drained before the next is fed.
            while (decoder.next(message))
                ++count;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(decodeFramedStream)->Unit(benchmark::kMicrosecond);

// A peer in a thread of its own, on a plain socket, writing garbage until
// `total` bytes have gone out; a connection the receiver drops is opened again.
struct GarbagePeer {
    // The first three fields are filled in this order by the braces in garbageMemory, before the
    // thread starts, and are only read afterwards.
    quint16 port;
    qint64 total;
    bool withLineFeeds;
    // The three atomics are written by the peer's thread while the benchmark's thread may read
    // them.
    std::atomic<qint64> sent{0};
    std::atomic<int> connections{0};
    std::atomic<bool> finished{false};

    void run()
    {
        // One block is filled and sent again and again. The fixed seed makes its bytes the same on
        // every run.
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        QRandomGenerator rng(1254);
        for (char &c : buffer)
            c = char(rng.bounded(256));
        // Line feeds already there stay, and about one in forty of the other bytes becomes one.
        // Together that is roughly one byte in 35, or near 1,900 lines in a block of 65,536 bytes.
        if (withLineFeeds) {
            // Short lines of random bytes: every one a message the receiver must take.
            for (qsizetype i = 0; i < buffer.size(); ++i)
                if (buffer[i] == '\n' || rng.bounded(40) == 0)
                    buffer[i] = '\n';
        } else {
            // With every line feed replaced, no line in the stream ever ends.
            buffer.replace('\n', 'x');
        }
        while (sent < total) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(port);
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // A failed socket() ends up here too, because connecting on -1 fails. Retries have no
            // limit, so the server has to keep listening until the peer has finished.
            if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
                ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            ++connections;
            while (sent < total) {
                // Trims the last block so that the total is met exactly; 100 MiB is 1,600 full
                // blocks. After a partial send the next one starts at the front of the buffer
                // again, which does not matter for garbage.
                const qint64 n = qMin<qint64>(buffer.size(), total - sent);
                // MSG_NOSIGNAL makes a send on a connection the receiver has dropped return an
                // error; without it SIGPIPE would end the whole benchmark.
                const ssize_t w = ::send(fd, buffer.constData(), size_t(n), MSG_NOSIGNAL);
                if (w <= 0)
                    break;
                // Counts what the system accepted, including bytes still on their way when a
                // connection is dropped, so it can exceed what the receiver read.
                sent += w;
            }
            ::close(fd);
        }
        finished = true;
    }
};

void garbageMemory(benchmark::State &state, bool withLineFeeds)
{
    constexpr qint64 kTotal = 100LL * 1024 * 1024;
    for (auto _ : state) {
        PeerLink server(0);
        if (!server.startListening()) {
            state.SkipWithError("cannot listen");
            return;
        }
        qint64 messages = 0;
        int departures = 0;
        QObject::connect(&server, &PeerLink::messageReceived, [&](const PeerMessage &) { ++messages; });
        QObject::connect(&server, &PeerLink::serverPeerDisconnected, [&] { ++departures; });
        // Taken before the peer exists, so the peer's thread and its buffer count towards the
        // growth.
        const double rssBefore = statusMiB("VmRSS");

        GarbagePeer peer{server.serverPort(), kTotal, withLineFeeds};
        std::thread thread([&] { peer.run(); });
        double rssMax = rssBefore;
        QElapsedTimer sample;
        sample.start();
        // The condition also takes the memory samples, at most one every 20 ms or so; a shorter
        // peak between two samples is not seen. The server lives in this thread, so it receives
        // only while this loop runs.
        const bool done = spinUntil([&] {
            if (sample.elapsed() > 20) {
                rssMax = qMax(rssMax, statusMiB("VmRSS"));
                sample.restart();
            }
            return peer.finished && !server.hasServerPeer();
        }, 600000);
        // Joined before the peer's totals are reported and before the peer goes out of scope, as
        // the thread works on it by reference.
        thread.join();
        spinUntil([&] { return !server.hasServerPeer(); }, 5000);
        const double rssAfter = statusMiB("VmRSS");
        // The closing value counts too, so the maximum is never below it.
        rssMax = qMax(rssMax, rssAfter);
        if (!done)
            state.SkipWithError("the receiver did not keep up");
        state.counters["sent_MiB"] = double(peer.sent) / (1024 * 1024);
        state.counters["connections"] = double(peer.connections);
        state.counters["messages"] = double(messages);
        state.counters["rss_before_MiB"] = rssBefore;
        state.counters["rss_max_MiB"] = rssMax;
        state.counters["rss_after_MiB"] = rssAfter;
        std::printf("%s: sent %.1f MiB over %d connection(s), %lld messages taken, %d departures; "
                    "RSS %.1f MiB before, at most %.1f MiB while receiving, %.1f MiB after\n",
                    withLineFeeds ? "garbage lines" : "garbage without line feeds",
                    double(peer.sent) / (1024 * 1024), int(peer.connections), (long long)messages,
                    departures, rssBefore, rssMax, rssAfter);
    }
}
// One iteration is the whole 100 MiB. The wall clock is used because the sending happens in
// another thread.
BENCHMARK_CAPTURE(garbageMemory, lines, true)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(garbageMemory, noLineFeeds, false)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Made before any benchmark runs, because the links and spinUntil depend on its event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
