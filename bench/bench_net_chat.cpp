// A peer floods the chat: 200,000 chat lines (about 3 MB) over loopback into a
// listening link, each line handed to the chat window as the program does.
// Reports the time until the last line is in the log, the CPU it took, the
// longest stall of the event loop meanwhile, and the memory.
#include "match/peer_message.h"
#include "match/prompts.h"
#include "net/peer_link.h"
#include "ui/chat_window.h"

#include "process_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace kodavci;

namespace {

constexpr int kFloodLines = 200000;

// The flood asks nothing.
struct SilentPrompts : Prompts {
    void message(const QString &) override {}
    void error(const QString &) override {}
    bool confirm(const QString &) override { return false; }
    std::optional<QString> askText(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    QString askSaveFileName() override { return QString(); }
    std::optional<TScore> askScore(const TCode &) override { return std::nullopt; }
};

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
        + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A peer that has said nothing else gives up the work after this long: the benchmark fails
// instead of waiting.
constexpr qint64 kStallLimitMs = 10000;

// The flood, framed as our own program frames: "*line N" and a line feed each, after the
// code every copy of the game sends first (an accepted connection's words before its
// code are not passed on).
QByteArray floodBytes()
{
    QByteArray bytes = "!1234\n";
    for (int i = 0; i < kFloodLines; ++i)
        bytes += "*flood " + QByteArray::number(i) + '\n';
    return bytes;
}

// The peer in a thread of its own, on a plain blocking socket.
void sendAll(quint16 port, const QByteArray &bytes, std::atomic<bool> &done)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
        qsizetype pos = 0;
        while (pos < bytes.size()) {
            const ssize_t w = ::send(fd, bytes.constData() + pos, size_t(bytes.size() - pos), MSG_NOSIGNAL);
            if (w <= 0)
                break;
            pos += w;
        }
        // Stay connected until the receiver is done, as a peer in a match would.
        while (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd);
}

// queued: the lines go in a turn of the event loop at a time, as the program
// hands them over; otherwise each is added and scrolled to on its own.
void chatFlood(benchmark::State &state, bool windowShown, bool queued)
{
    const QByteArray bytes = floodBytes();
    for (auto _ : state) {
        SystemClock clock;
        SilentPrompts prompts;
        Tchatform chat(clock, prompts);
        if (windowShown)
            chat.show();
        PeerLink server(0);
        if (!server.startListening()) {
            state.SkipWithError("cannot listen");
            return;
        }
        int received = 0;
        // What the composition root does with a chat line of the peer.
        QObject::connect(&server, &PeerLink::messageReceived, [&](const PeerMessage &message) {
            if (const auto *line = std::get_if<PeerChat>(&message)) {
                if (queued) {
                    chat.queuePeerLine(line->text);
                } else {
                    chat.addChatLine(line->text, false);
                    chat.scrollChatLog();
                }
                ++received;
            }
        });

        // A ticking timer shows how long the event loop is kept from other work.
        QElapsedTimer sinceTick;
        qint64 longestStall = 0;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestStall = qMax(longestStall, sinceTick.restart());
        });

        const double rssBefore = statusMiB("VmRSS");
        double rssMax = rssBefore;
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        sinceTick.start();
        ticker.start();
        std::atomic<bool> done{false};
        std::thread peer([&] { sendAll(server.serverPort(), bytes, done); });
        QElapsedTimer sample;
        sample.start();
        QElapsedTimer sinceProgress;
        sinceProgress.start();
        int progress = -1;
        bool complete = false;
        bool stalled = false;
        while (true) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // lines that stop coming mean the flood never reaches the log: fail now
            const int seen = received + chat.chatLineCount();
            if (seen != progress) {
                progress = seen;
                sinceProgress.restart();
            } else if (sinceProgress.elapsed() > kStallLimitMs) {
                stalled = true;
                break;
            }
            if (sample.elapsed() > 20) {
                rssMax = qMax(rssMax, statusMiB("VmRSS"));
                sample.restart();
            }
            // Every line in the log (taken in by the event loop, not by a query).
            if (received == kFloodLines && chat.pendingPeerLines() == 0) {
                const QStringList lines = chat.chatLines();
                complete = !lines.isEmpty()
                    && lines.last().endsWith(QStringLiteral("flood %1").arg(kFloodLines - 1));
                break;
            }
        }
        const double seconds = double(wall.elapsed()) / 1000.0;
        const double cpu = cpuSeconds() - cpuBefore;
        ticker.stop();
        rssMax = qMax(rssMax, statusMiB("VmRSS"));
        done = true;
        peer.join();
        if (stalled)
            state.SkipWithError(QStringLiteral("no chat line for %1 s: %2 of %3 lines came")
                                    .arg(kStallLimitMs / 1000).arg(received).arg(kFloodLines)
                                    .toStdString().c_str());
        else if (!complete)
            state.SkipWithError("the flood did not reach the log");
        state.counters["lines"] = received;
        state.counters["log_lines"] = chat.chatLineCount();
        state.counters["wire_MiB"] = double(bytes.size()) / (1024 * 1024);
        state.counters["seconds"] = seconds;
        state.counters["cpu_s"] = cpu;
        state.counters["longest_stall_ms"] = double(longestStall);
        state.counters["rss_before_MiB"] = rssBefore;
        state.counters["rss_max_MiB"] = rssMax;
        state.counters["peak_rss_MiB"] = statusMiB("VmHWM");
        std::printf("chat flood (%s, %s): %d lines, %.1f MiB on the wire, %.2f s, %.2f s CPU, longest "
                    "stall %lld ms, log %d lines; RSS %.1f MiB before, at most %.1f MiB\n",
                    windowShown ? "window shown" : "window hidden",
                    queued ? "a turn at a time" : "line by line", received,
                    double(bytes.size()) / (1024 * 1024), seconds, cpu, (long long)longestStall,
                    chat.chatLineCount(), rssBefore, rssMax);
    }
}
BENCHMARK_CAPTURE(chatFlood, hidden, false, true)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(chatFlood, shown, true, true)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(chatFlood, hiddenLineByLine, false, false)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(chatFlood, shownLineByLine, true, false)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
