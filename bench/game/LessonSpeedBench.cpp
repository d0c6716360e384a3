#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <time.h>
#include <unistd.h>

#include "app/GameSession.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace {

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Every lesson driven by the autopilot, headless on the simulated clock, nothing drawn: how many
// seconds of game the engine runs per second of wall time once the scene has started. This is
// what tools and scenario tests wait for, and the floor under every frame a player gets.
void BM_AutopilotLessonsRealTimeFactor(benchmark::State& state) {
    constexpr float kDt = 1.0f / 60;
    constexpr double kLessonSeconds = 30.0;
    const char* const stages[] = {"1_1", "1_2", "2_1", "2_2", "2_3", "2_4",
                                  "3_1", "3_2", "3_3", "3_4", "3_5", "3_6"};
    const auto dir = std::filesystem::temp_directory_path() /
                     ("ds_bench_lessons_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        for (const char* stage : stages) {
            const auto prefs = dir / "prefs.json";
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            std::ofstream(prefs) << "{}";
            app::GameSession::Config c;
            c.dataDir = DS_DATA_DIR;
            c.prefsFile = prefs.string();
            c.size = {2636, 1080};
            c.autopilot = true;
            c.network = false;
            app::GameSession session(c);
            session.Start("PlayCar", stage);
            session.Run(0.5);
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ProcessCpuSeconds();
            int frames = 0;
            while (frames * kDt < kLessonSeconds &&
                   session.engine().scenes().activeScene()->name() == "PlayCar") {
                session.Frame(kDt);
                ++frames;
            }
            wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            cpuSeconds += ProcessCpuSeconds() - cpuStart;
            gameSeconds += frames * kDt;
        }
    }
    std::filesystem::remove_all(dir);
    state.counters["realTimeFactor"] = gameSeconds / wallSeconds;
    // The same against the CPU time the process used: steadier on a shared machine.
    state.counters["cpuTimeFactor"] = gameSeconds / cpuSeconds;
    state.counters["usPerFrame"] = wallSeconds / (gameSeconds / kDt) * 1e6;
}
BENCHMARK(BM_AutopilotLessonsRealTimeFactor)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
