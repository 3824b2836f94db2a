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
//
//   --window-manager=COMMAND  runs both under a window manager (e.g. openbox) on an Xvfb of
//                             the run's own
//   --wayland                 runs both as Wayland clients of a headless sway of the run's own
//                             (as user nobody when started by root: sway refuses root)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
std::string g_runtimeDir;  // set when the environment has none (Qt asks for one), or for sway
std::string g_wayland;     // the socket of the run's own sway, when asked for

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
            || (!g_display.empty() && name == "DISPLAY")
            || (!g_wayland.empty() && (name == "WAYLAND_DISPLAY" || name == "XDG_RUNTIME_DIR"))
            || (!g_runtimeDir.empty() && name == "XDG_RUNTIME_DIR"))
            continue;
        env.push_back(entry);
    }
    env.push_back("XDG_CONFIG_HOME=" + configHome.string());
    env.push_back("KODAVCI_STARTUP_PROBE=1");
    if (!g_wayland.empty()) {
        env.push_back("QT_QPA_PLATFORM=wayland");
        env.push_back("WAYLAND_DISPLAY=" + g_wayland);
    } else {
        env.push_back("QT_QPA_PLATFORM=xcb");
    }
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
        throw std::runtime_error(program + " reported no first frame (is there a display?)");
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
    // generous: on a busy machine the server takes its time
    const ssize_t n = poll(&p, 1, 30000) > 0 ? read(fd[0], number, sizeof number - 1) : 0;
    close(fd[0]);
    if (n <= 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 0;
    }
    g_display = std::string(1, ':').append(std::to_string(std::atoi(number)));
    return pid;
}

// Starts a program with the environment given and its output to /dev/null; 0 on failure.
pid_t spawnQuiet(std::vector<std::string> argvText, const std::vector<std::string> &envText)
{
    std::vector<char *> argv;
    for (std::string &a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = envText;
    std::vector<char *> envp;
    for (std::string &e : envCopy)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

std::vector<std::string> currentEnvironment()
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        env.emplace_back(*e);
    return env;
}

// The window manager on the run's own display, given a second to take it over.
pid_t startWindowManager(const std::string &command)
{
    std::vector<std::string> env;
    for (const std::string &e : currentEnvironment()) {
        if (e.rfind("DISPLAY=", 0) != 0)
            env.push_back(e);
    }
    env.push_back("DISPLAY=" + g_display);
    const pid_t pid = spawnQuiet({"sh", "-c", "exec " + command}, env);
    if (pid)
        usleep(1000 * 1000);
    return pid;
}

// A headless sway with a runtime folder of the run's own; its socket is the first one that
// appears there.
pid_t startSway()
{
    const fs::path dir = fs::temp_directory_path() / ("kodavci-startup-sway-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(dir / "config") << "output HEADLESS-1 resolution 1280x1024\n";
    g_runtimeDir = dir.string();
    std::vector<std::string> argv;
    if (geteuid() == 0) {
        if (chown(dir.c_str(), 65534, 65534) != 0)
            return 0;
        argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    for (const char *a : {"env", "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                          "WLR_RENDERER=pixman"})
        argv.emplace_back(a);
    argv.push_back("XDG_RUNTIME_DIR=" + dir.string());
    argv.push_back("HOME=" + dir.string());
    for (const char *a : {"sway", "-c"})
        argv.emplace_back(a);
    argv.push_back((dir / "config").string());
    std::vector<std::string> env;
    for (const std::string &e : currentEnvironment()) {
        if (e.rfind("DISPLAY=", 0) != 0 && e.rfind("WAYLAND_DISPLAY=", 0) != 0)
            env.push_back(e);
    }
    const pid_t pid = spawnQuiet(argv, env);
    for (int i = 0; pid && i < 100 && g_wayland.empty(); ++i) {
        usleep(50 * 1000);
        for (const auto &entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos)
                g_wayland = name;
        }
    }
    return pid;
}

void stop(pid_t pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::string windowManager;
    bool wayland = false;
    {
        // this benchmark's own options, before Google Benchmark reads the rest
        int kept = 1;
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            if (a.rfind("--window-manager=", 0) == 0)
                windowManager = a.substr(std::strlen("--window-manager="));
            else if (a == "--wayland")
                wayland = true;
            else
                argv[kept++] = argv[i];
        }
        argc = kept;
        argv[argc] = nullptr;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    pid_t xvfb = 0;
    pid_t manager = 0;
    pid_t sway = 0;
    if (wayland) {
        sway = startSway();
        if (g_wayland.empty()) {
            std::fprintf(stderr, "no headless sway could be started\n");
            stop(sway);
            if (!g_runtimeDir.empty())
                fs::remove_all(g_runtimeDir);
            return 1;
        }
    } else {
        const char *display = std::getenv("DISPLAY");
        if (!display || !*display || !windowManager.empty()) {
            xvfb = startXvfb();
            if (!xvfb) {
                // measuring on whatever display is left would measure nothing
                std::fprintf(stderr, "no Xvfb could be started for the run\n");
                return 1;
            }
        }
        if (xvfb && !windowManager.empty()) {
            manager = startWindowManager(windowManager);
            if (!manager) {
                std::fprintf(stderr, "the window manager could not be started\n");
                stop(xvfb);
                return 1;
            }
        }
        const char *runtimeDir = std::getenv("XDG_RUNTIME_DIR");
        if (!runtimeDir || !*runtimeDir)
            g_runtimeDir = makeTempDir().string();
    }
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
    stop(manager);
    stop(sway);
    if (!g_runtimeDir.empty())
        fs::remove_all(g_runtimeDir);
    stop(xvfb);
    return 0;
}
