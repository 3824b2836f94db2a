// Start-up time and memory of the game beside a bare Qt program that shows a dialog with the
// same controls (startup_bare.cpp). Each iteration starts both, one after the other, the one
// that goes first alternating, and measures from the exec to the first frame of the New Game
// dialog, which both report when KODAVCI_STARTUP_PROBE=1. Reported as counters: the median
// milliseconds of each and their ratio, the median resident memory at that frame (MB) and
// its ratio. "store:0" is a first start (no statistics on disk), "store:1" a second one.
//
// Needs an X server: $DISPLAY, or else an Xvfb that it starts for the run. The programs are
// the ones built beside it, or KODAVCI_GAME / KODAVCI_BARE; KODAVCI_STARTUP_RUNS sets the
// number of iterations (11; on a busy machine 31 or more steady the medians).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

namespace fs = std::filesystem;

struct Sample {
    double ms = 0;
    double rssMb = 0;
};

std::string g_display;     // set for the children when this run started its own X server
std::string g_runtimeDir;  // set when the environment has none: Qt asks for one

std::string programPath(const char *variable, const char *built)
{
    const char *path = std::getenv(variable);
    return path && *path ? path : built;
}

fs::path makeTempDir()
{
    std::string pattern = (fs::temp_directory_path() / "kodavci-startup-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// The parent's environment with the probe on, the X display and a config folder of the run's
// own, so a first start finds no statistics and a second one finds the last run's.
std::vector<std::string> childEnvironment(const fs::path &configHome)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "XDG_CONFIG_HOME" || name == "KODAVCI_STARTUP_PROBE" || name == "QT_QPA_PLATFORM"
            || (!g_display.empty() && name == "DISPLAY"))
            continue;
        env.push_back(entry);
    }
    env.push_back("XDG_CONFIG_HOME=" + configHome.string());
    env.push_back("KODAVCI_STARTUP_PROBE=1");
    env.push_back("QT_QPA_PLATFORM=xcb");
    if (!g_display.empty())
        env.push_back("DISPLAY=" + g_display);
    if (!g_runtimeDir.empty())
        env.push_back("XDG_RUNTIME_DIR=" + g_runtimeDir);
    return env;
}

// Starts the program, reads its report of the first frame and waits for it to end.
Sample startOnce(const std::string &program, const fs::path &configHome)
{
    std::vector<std::string> env = childEnvironment(configHome);
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char *argv[] = {arg0.data(), nullptr};

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);

    pid_t pid = 0;
    const auto started = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawned));
    }

    std::string report;
    char buffer[256];
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        report.append(buffer, std::size_t(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    long long frameNs = 0;
    long long rssKb = 0;
    const std::size_t at = report.find("first-frame-ns");
    if (at == std::string::npos
        || std::sscanf(report.c_str() + at, "first-frame-ns %lld rss-kb %lld", &frameNs, &rssKb) != 2)
        throw std::runtime_error(program + " reported no first frame (is there an X server?)");
    const long long startedNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(started.time_since_epoch()).count();
    return {double(frameNs - startedNs) / 1e6, double(rssKb) / 1024.0};
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void startUp(benchmark::State &state, const std::string &game, const std::string &bare)
{
    const bool storePresent = state.range(0) == 1;
    std::vector<double> gameMs, bareMs, gameMb, bareMb;
    const fs::path kept = makeTempDir();
    try {
        // one start of each to warm the caches; it also leaves the statistics for a second start
        startOnce(game, kept);
        startOnce(bare, kept);
        int round = 0;
        for (auto _ : state) {
            const fs::path fresh = storePresent ? kept : makeTempDir();
            Sample g, b;
            if (round++ % 2 == 0) {
                g = startOnce(game, fresh);
                b = startOnce(bare, fresh);
            } else {
                b = startOnce(bare, fresh);
                g = startOnce(game, fresh);
            }
            if (!storePresent)
                fs::remove_all(fresh);
            state.SetIterationTime(g.ms / 1000.0);
            gameMs.push_back(g.ms);
            bareMs.push_back(b.ms);
            gameMb.push_back(g.rssMb);
            bareMb.push_back(b.rssMb);
        }
    } catch (const std::exception &e) {
        fs::remove_all(kept);
        state.SkipWithError(e.what());
        return;
    }
    fs::remove_all(kept);
    const double gMs = median(gameMs), bMs = median(bareMs);
    const double gMb = median(gameMb), bMb = median(bareMb);
    state.counters["game_ms"] = gMs;
    state.counters["bare_ms"] = bMs;
    state.counters["ratio"] = bMs > 0 ? gMs / bMs : 0;
    state.counters["game_MB"] = gMb;
    state.counters["bare_MB"] = bMb;
    state.counters["rss_ratio"] = bMb > 0 ? gMb / bMb : 0;
}

// An Xvfb of the run's own when there is no display; its number comes back on a pipe.
pid_t startXvfb()
{
    int fd[2];
    if (pipe(fd) != 0)
        return 0;
    std::string fdText = std::to_string(fd[1]);
    char xvfb[] = "Xvfb";
    char displayFdFlag[] = "-displayfd";
    char screen[] = "-screen";
    char screenNo[] = "0";
    char geometry[] = "1280x1024x24";
    char noTcp[] = "-nolisten";
    char tcp[] = "tcp";
    char *argv[] = {xvfb, displayFdFlag, fdText.data(), screen, screenNo, geometry, noTcp, tcp, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fd[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fd[1]);
    if (spawned != 0) {
        close(fd[0]);
        return 0;
    }
    char number[16] = {};
    pollfd p{fd[0], POLLIN, 0};
    const ssize_t n = poll(&p, 1, 10000) > 0 ? read(fd[0], number, sizeof number - 1) : 0;
    close(fd[0]);
    if (n <= 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 0;
    }
    g_display = std::string(1, ':').append(std::to_string(std::atoi(number)));
    return pid;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    pid_t xvfb = 0;
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display) {
        xvfb = startXvfb();
        if (!xvfb)
            std::fprintf(stderr, "no DISPLAY and no Xvfb could be started\n");
    }
    const char *runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (!runtimeDir || !*runtimeDir)
        g_runtimeDir = makeTempDir().string();
    const std::string game = programPath("KODAVCI_GAME", KODAVCI_GAME_PATH);
    const std::string bare = programPath("KODAVCI_BARE", KODAVCI_BARE_PATH);
    const char *runsText = std::getenv("KODAVCI_STARTUP_RUNS");
    const int runs = runsText && std::atoi(runsText) > 0 ? std::atoi(runsText) : 11;
    benchmark::RegisterBenchmark("BM_StartUp", [game, bare](benchmark::State &state) {
        startUp(state, game, bare);
    })
        ->ArgName("store")
        ->Arg(0)
        ->Arg(1)
        ->Iterations(runs)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_runtimeDir.empty())
        fs::remove_all(g_runtimeDir);
    if (xvfb) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    return 0;
}
