// What a player with a window gets: frames and lectures in a real window on an X server of the
// benchmark's own (Xvfb, no GPU, so OpenGL is Mesa's CPU rasteriser), and the time from starting
// the program to its first menu frame. Each is measured with its yardstick in the same run: the
// smallest SDL program showing a frame (bench_minimal_sdl), or ffmpeg decoding the same clip in
// real time.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/GameSession.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/video/VideoPlayer.h"
#include "game/GameManager/DataManager.h"

extern char** environ;

namespace {

constexpr float kDt = 1.0f / 60;

double Now(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// An X server for the window benchmarks, started once and stopped when the program ends.
class VirtualDisplay {
public:
    static VirtualDisplay& Get() {
        static VirtualDisplay display;
        return display;
    }
    bool ok() const { return pid_ > 0; }
    // CPU seconds the server has used so far (it does the window's share of every present).
    double ServerCpuSeconds() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos) return 0;
        std::istringstream fields(text.substr(close + 2));
        std::string f;
        double utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> f; ++i) {
            if (i == 14) utime = std::atof(f.c_str());
            if (i == 15) stime = std::atof(f.c_str());
        }
        return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

private:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t pid = fork();
        if (pid == 0) {
            const int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2700x1200x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return;
        }
        pollfd p{fds[0], POLLIN, 0};
        char buf[16] = {};
        ssize_t n = 0;
        if (poll(&p, 1, 10000) == 1) n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        const int number = n > 0 ? std::atoi(buf) : -1;
        if (number < 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return;
        }
        pid_ = pid;
        setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    pid_t pid_ = -1;
};

struct ChildRun {
    bool ok = false;
    double wallSec = 0;
    double cpuSec = 0;
    std::string out;
};

// Runs a program to its end, its output captured; wall time from spawning to its exit.
ChildRun Run(const std::vector<std::string>& argv) {
    ChildRun r;
    int out[2];
    if (pipe(out) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const double start = Now(CLOCK_MONOTONIC);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return r;
    }
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.wallSec = Now(CLOCK_MONOTONIC) - start;
    r.cpuSec = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// In a folder of its own, as a player's preferences are: the game sweeps the folder of its files
// for leftovers of writers that died, and the shared temporary folder holds thousands of others'
// files no player's preference folder has.
std::string TempPrefs(const std::string& name, const std::string& content) {
    const auto folder = std::filesystem::temp_directory_path() / ("ds_bench_window_" + name);
    std::filesystem::create_directories(folder);
    const auto path = folder / "prefs.json";
    std::ofstream(path) << content;
    return path.string();
}

void RemovePrefs(const std::string& prefs) {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(prefs).parent_path(), ec);
}

std::unique_ptr<app::GameSession> WindowSession(const std::string& prefs, bool autopilot) {
    app::GameSession::Config c;
    c.headless = false;
    c.dataDir = DS_DATA_DIR;
    c.prefsFile = prefs;
    c.size = {2636, 1080};
    c.autopilot = autopilot;
    c.network = false;
    c.keepWindow = true;
    auto session = std::make_unique<app::GameSession>(c);
    if (!session->ok()) return nullptr;
    return session;
}

// CPU a frame of the smallest SDL program in a window of this size drawing straight into the
// window's surface (the software renderer, what the game uses without a GPU): a full clear and
// a present, averaged over frames after its first.
double MinimalWindowFrameCpuMs(int width, int height, int frames) {
    const ChildRun r = Run({DS_MINIMAL_SDL, "--software", "--frames", std::to_string(frames + 1), "--size",
                            std::to_string(width) + "x" + std::to_string(height)});
    double cpu = 0, wall = 0;
    if (!r.ok || std::sscanf(r.out.c_str(), "%lf %lf", &cpu, &wall) != 2) return 0;
    return cpu * 1000.0 / frames;
}

// One driving frame in a 2636 x 1080 window as a player has it: the autopilot drives lesson 3_6
// (input, physics, the car, the controls), the frame is drawn and presented every frame. Its CPU
// is the game process's (all threads); the X server's share of the same frames is reported
// beside it, and the yardstick is the minimal SDL window's frame at the same size.
void BM_WindowedDrivingFrameCpu(benchmark::State& state) {
    VirtualDisplay& display = VirtualDisplay::Get();
    if (!display.ok()) {
        state.SkipWithError("no Xvfb to open windows on");
        return;
    }
    const double refMs = MinimalWindowFrameCpuMs(2636, 1080, 300);
    const std::string prefs = TempPrefs("driving", "{}");
    auto session = WindowSession(prefs, true);
    if (!session || !session->Start("PlayCar", "3_6")) {
        state.SkipWithError("no window session");
        return;
    }
    // Every frame drawn, as while the car moves (a standing car's frames would be skipped).
    session->render().SetSkipUnchangedFrames(false);
    session->Run(2.0, kDt);
    const double cpu0 = Now(CLOCK_PROCESS_CPUTIME_ID), server0 = display.ServerCpuSeconds();
    const uint64_t frames0 = session->render().renderer().frameCount();
    for (auto _ : state) session->Frame(kDt);
    const double n = static_cast<double>(state.iterations());
    const double cpuMs = (Now(CLOCK_PROCESS_CPUTIME_ID) - cpu0) * 1000.0 / n;
    state.counters["cpu_ms"] = cpuMs;
    state.counters["xserver_ms"] = (display.ServerCpuSeconds() - server0) * 1000.0 / n;
    state.counters["minimal_ms"] = refMs;
    state.counters["x_minimal"] = refMs > 0 ? cpuMs / refMs : 0;
    state.counters["drawn"] = static_cast<double>(session->render().renderer().frameCount() - frames0) / n;
    state.SetLabel(session->render().renderer().backendName());
    session.reset();
    RemovePrefs(prefs);
}
BENCHMARK(BM_WindowedDrivingFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(600)->MeasureProcessCPUTime();

// Lesson 3_6's first clip playing in a 2636 x 1080 window in real time, 60 frames a second, as a
// player watches it: the share of one core the game process uses, and beside it ffmpeg decoding
// the same clip (picture and sound) in real time into nothing.
void BM_WindowedLectureCpuShare(benchmark::State& state) {
    VirtualDisplay& display = VirtualDisplay::Get();
    if (!display.ok()) {
        state.SkipWithError("no Xvfb to open windows on");
        return;
    }
    constexpr double kPlaySec = 5.0;
    const std::string clip = std::string(DS_DATA_DIR) + "/video/3_6_1.mp4";
    const ChildRun ref = Run({"ffmpeg", "-nostdin", "-v", "quiet", "-re", "-t", std::to_string(kPlaySec), "-i", clip,
                              "-f", "null", "-"});
    const std::string prefs = TempPrefs("lecture", "{}");
    auto session = WindowSession(prefs, false);
    if (!session || !session->Start("MainMenu")) {
        state.SkipWithError("no window session");
        return;
    }
    session->Run(0.1, kDt);
    engine::VideoPlayer::SetWaitForDecoding(false);
    game::DataManager::Instance()->satageNow = "3_6";
    session->engine().scenes().LoadSceneNow("PlayVideo");
    double cpu = 0, wall = 0, server = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu0 = Now(CLOCK_PROCESS_CPUTIME_ID), server0 = display.ServerCpuSeconds();
        auto next = start;
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(kPlaySec)) {
            session->Frame(kDt);
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        cpu += Now(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
        server += display.ServerCpuSeconds() - server0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["core_share_pct"] = 100.0 * cpu / wall;
    state.counters["xserver_share_pct"] = 100.0 * server / wall;
    state.counters["ffmpeg_share_pct"] = ref.ok && ref.wallSec > 0 ? 100.0 * ref.cpuSec / ref.wallSec : 0;
    state.SetLabel(session->render().renderer().backendName());
    engine::VideoPlayer::SetWaitForDecoding(true);
    session.reset();
    RemovePrefs(prefs);
}
BENCHMARK(BM_WindowedLectureCpuShare)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

struct Spread {
    double min = 0, median = 0;
};
Spread Of(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

// From starting the program to its exit just after the main menu's first frames: the game (its
// window at 1318 x 540, the renderer it chooses) against the smallest SDL program opening a
// window of that size and showing one frame, with SDL's own renderer and with the software one.
// Runs alternate so that both see the same machine; min and median of each, in milliseconds.
// With `prefsInSharedTemp` the preference file lies in the shared temporary folder itself, among
// everything else there: what that folder's size costs the start.
void StartToFirstMenuFrame(benchmark::State& state, bool headless, bool prefsInSharedTemp = false) {
    if (!headless && !VirtualDisplay::Get().ok()) {
        state.SkipWithError("no Xvfb to open windows on");
        return;
    }
    constexpr int kRuns = 9;
    const std::string content = R"({"first_start": "false", "first_lecture": "false", "ad_count": 0, "language": "english"})";
    const std::string prefs = prefsInSharedTemp
                                  ? (std::filesystem::temp_directory_path() / "ds_bench_window_start_shared.json").string()
                                  : TempPrefs("start", content);
    if (prefsInSharedTemp) std::ofstream(prefs) << content;
    // DS_BENCH_GAME measures another build of the game (an older one, for a before and after).
    const char* other = std::getenv("DS_BENCH_GAME");
    std::vector<std::string> game = {other && *other ? other : DS_GAME_BINARY, "--fixed-dt", "0.0166667", "--seconds", "0.05",
                                     "--prefs", prefs, "--data", DS_DATA_DIR};
    std::vector<std::string> minimal = {DS_MINIMAL_SDL};
    std::vector<std::string> minimalSoftware = {DS_MINIMAL_SDL, "--software"};
    if (headless) {
        game.insert(game.begin() + 1, "--headless");
        minimal.push_back("--headless");
        minimalSoftware = minimal;
    } else {
        for (auto* args : {&game, &minimal, &minimalSoftware}) {
            args->push_back("--size");
            args->push_back("1318x540");
        }
    }
    std::vector<double> gameMs, minimalMs, minimalSoftwareMs, gameCpuMs;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            const ChildRun g = Run(game), m = Run(minimal), s = Run(minimalSoftware);
            if (!g.ok || !m.ok || !s.ok) {
                state.SkipWithError("a program failed");
                break;
            }
            gameMs.push_back(g.wallSec * 1000);
            gameCpuMs.push_back(g.cpuSec * 1000);
            minimalMs.push_back(m.wallSec * 1000);
            minimalSoftwareMs.push_back(s.wallSec * 1000);
        }
    }
    const Spread g = Of(gameMs), m = Of(minimalMs), s = Of(minimalSoftwareMs), c = Of(gameCpuMs);
    state.counters["game_min_ms"] = g.min;
    state.counters["game_median_ms"] = g.median;
    state.counters["game_cpu_median_ms"] = c.median;
    state.counters["minimal_min_ms"] = m.min;
    state.counters["minimal_median_ms"] = m.median;
    if (!headless) {
        state.counters["minimal_sw_min_ms"] = s.min;
        state.counters["minimal_sw_median_ms"] = s.median;
    }
    state.counters["x_minimal_median"] = m.median > 0 ? g.median / m.median : 0;
    if (prefsInSharedTemp) {
        std::filesystem::remove(prefs);
    } else {
        RemovePrefs(prefs);
    }
}
BENCHMARK_CAPTURE(StartToFirstMenuFrame, window, false)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(StartToFirstMenuFrame, headless, true)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(StartToFirstMenuFrame, headless_prefs_in_shared_temp, true, true)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
