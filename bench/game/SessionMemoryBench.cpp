// The whole program in a window, on the wall clock as a player has it, through five lessons in a
// row: every lecture of each, the drive (the autopilot), its replay and back to the main menu.
// Reports the peak resident memory; above 200 MB the run counts as failed. About nine minutes a
// renderer. Uses the display in DISPLAY (for instance under xvfb-run -a -s "-screen 0 2636x1080x24"),
// otherwise SDL's offscreen window:
//   build/bench/bench_engine --benchmark_filter=SessionMemory
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/LessonRun.h"

namespace {

constexpr double kLimitMb = 200;

void SessionMemory(benchmark::State& state, const char* renderer) {
    const std::filesystem::path data = DS_DATA_DIR;
    const std::string program = (data.parent_path() / "drivingschool").string();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ds_bench_memory_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::vector<std::string> lessons{"1_1", "1_2", "2_1", "2_2", "2_3"};
    std::map<std::string, double> lengths;
    for (const std::string& lesson : lessons) {
        const auto length = lessonrun::LessonLengthSec(program, data.string(), dir, lesson);
        if (!length) {
            state.SkipWithError(("lesson " + lesson + " never came back to the selection screen").c_str());
            std::filesystem::remove_all(dir);
            return;
        }
        lengths[lesson] = *length;
    }
    std::vector<std::string> env;
    if (!std::getenv("DISPLAY")) env.push_back("SDL_VIDEODRIVER=offscreen");
    if (!std::getenv("SDL_AUDIODRIVER")) env.push_back("SDL_AUDIODRIVER=dummy");
    for (auto _ : state) {
        double seconds = 0;
        const std::string script = (dir / "session.json").string();
        std::ofstream(script) << lessonrun::SessionScript(lessons, lengths, 0, "", seconds);
        const std::string prefs = (dir / "prefs.json").string();
        lessonrun::WritePrefs(prefs);
        const lessonrun::Process run =
            lessonrun::Run({program, "--data", data.string(), "--prefs", prefs, "--size", "2636x1080", "--renderer",
                            renderer, "--autopilot", "--script", script, "--seconds", std::to_string(seconds)},
                           env, (dir / "session.log").string());
        const double peakMb = static_cast<double>(run.peakKb) / 1024;
        state.counters["peak_MB"] = peakMb;
        state.counters["replays"] = lessonrun::Count(run.output, "scene loaded: DriveReplay");
        if (run.status != 0) state.SkipWithError("the program failed");
        else if (lessonrun::Count(run.output, "scene loaded: DriveReplay") != static_cast<int>(lessons.size()))
            state.SkipWithError("not every lesson was played through to its replay");
        else if (peakMb > kLimitMb) state.SkipWithError(("peak " + std::to_string(peakMb) + " MB, over 200 MB").c_str());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(SessionMemory, auto, "auto")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(SessionMemory, software, "software")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
