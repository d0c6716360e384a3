#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "engine/core/Engine.h"

namespace {

// A component that does a little work every frame, like a typical game behaviour.
class Spinner : public engine::Component {
public:
    void Update() override {
        transform().SetLocalRotation(transform().localRotation() + 1.0f);
        transform().Translate({0.01f, 0, 0});
    }
};

// Frames per second of the bare loop with 1,000 objects, each with an updating component.
void BM_HeadlessLoop1000Objects(benchmark::State& state) {
    engine::Engine eng;
    eng.scenes().Register("Bench", [](engine::Scene& s) {
        for (int i = 0; i < 1000; ++i) s.CreateObject("Obj" + std::to_string(i)).AddComponent<Spinner>();
    });
    eng.scenes().LoadSceneNow("Bench");
    for (auto _ : state) eng.loop().Frame(1.0f / 60);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessLoop1000Objects)->Unit(benchmark::kMicrosecond);

// The whole program headless, from start to the first frame of the menu after the start scene
// (two frames: the start scene's, then the menu's), with a fresh preference file each time.
void BM_StartupToFirstMenuFrame(benchmark::State& state) {
    const std::string prefs = (std::filesystem::temp_directory_path() / "ds_bench_prefs.json").string();
    for (auto _ : state) {
        std::filesystem::remove(prefs);
        std::vector<std::string> args{"drivingschool", "--headless", "--fixed-dt", "0.0166667", "--seconds",
                                      "0.03",          "--prefs",    prefs,        "--data",    DS_DATA_DIR};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        if (app::RunApplication(static_cast<int>(argv.size()), argv.data()) != 0)
            state.SkipWithError("run failed");
    }
    std::filesystem::remove(prefs);
}
BENCHMARK(BM_StartupToFirstMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
