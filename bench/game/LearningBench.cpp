#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/GameSession.h"
#include "engine/render/RenderSystem.h"
#include "game/Learning/DriveRecord.h"

namespace {

constexpr float kFixedSec = 0.02f;

// A drive of `seconds` along a winding path, sampled as the recorder samples it.
std::shared_ptr<game::DriveRecord> WindingDrive(float seconds) {
    auto r = std::make_shared<game::DriveRecord>();
    r->stage = "3_6";
    const int steps = static_cast<int>(seconds / kFixedSec);
    for (int i = 0; i < steps; ++i) {
        const float t = i * kFixedSec;
        game::DriveSample s;
        s.timeSec = t;
        s.position = {40 * std::sin(t * 0.05f), 60 * std::sin(t * 0.031f)};
        s.headingDeg = t * 3;
        s.speed = 1;
        s.gear = (i / 3000) % 2 ? 'r' : 'd';
        r->Add(s);
    }
    r->durationSec = seconds;
    r->outcome = game::DriveRecord::Outcome::Crashed;
    r->crash = {seconds, r->samples.back().position, 0};
    r->hitWhat = "cone";
    return r;
}

// The recorder's work per fixed step, measured over the first hour (including the thinning).
void BM_RecordFixedStep(benchmark::State& state) {
    auto r = std::make_shared<game::DriveRecord>();
    game::DriveSample s;
    for (auto _ : state) {
        s.timeSec += kFixedSec;
        s.position.x += 0.1f;
        r->Add(s);
        benchmark::DoNotOptimize(r->samples.data());
    }
    state.counters["samples"] = static_cast<double>(r->samples.size());
}
BENCHMARK(BM_RecordFixedStep)->Iterations(180000);

// What an hour (and four hours) of driving keeps in memory.
void BM_MemoryAfterDriving(benchmark::State& state) {
    const float hours = static_cast<float>(state.range(0));
    std::shared_ptr<game::DriveRecord> r;
    for (auto _ : state) r = WindingDrive(hours * 3600);
    state.counters["bytes"] = static_cast<double>(r->MemoryBytes());
    state.counters["samples"] = static_cast<double>(r->samples.size());
}
BENCHMARK(BM_MemoryAfterDriving)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

// One frame of the replay screen at the reference size, for an hour-long drive.
void BM_ReplayFrame2636x1080(benchmark::State& state) {
    const auto prefs = std::filesystem::temp_directory_path() / "ds_bench_replay_prefs.json";
    std::ofstream(prefs) << "{}";
    app::GameSession::Config c;
    c.dataDir = DS_DATA_DIR;
    c.prefsFile = prefs.string();
    c.size = {2636, 1080};
    c.network = false;
    app::GameSession session(c);
    session.Start("SelectStage");
    session.Run(0.1);
    session.drives().toWatch = WindingDrive(3600);
    session.engine().scenes().LoadScene("DriveReplay");
    session.Run(0.1);
    session.render().SetRenderEveryFrame(true);
    for (auto _ : state) session.Frame(1.0f / 60);
    state.SetLabel(session.engine().scenes().activeScene()->name());
}
BENCHMARK(BM_ReplayFrame2636x1080)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
