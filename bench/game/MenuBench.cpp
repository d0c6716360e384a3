#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/RenderSystem.h"
#include "game/Main/ContentFile.h"
#include "game/Main/StartSetup.h"

namespace {

constexpr float kDt = 1.0f / 60;

std::string PrefsFor(const std::string& language) {
    const auto prefs = std::filesystem::temp_directory_path() / ("ds_bench_menu_" + language + ".json");
    std::ofstream(prefs)
        << R"({"first_start": "false", "first_lecture": "false", "ad_count": 0, "language": ")" << language
        << "\"}";
    return prefs.string();
}

std::unique_ptr<app::GameSession> MenuSession(const std::string& language) {
    app::GameSession::Config c;
    c.dataDir = DS_DATA_DIR;
    c.prefsFile = PrefsFor(language);
    c.size = {2636, 1080};
    c.network = false;
    c.headless = true;
    return std::make_unique<app::GameSession>(c);
}

bool MenuShown(app::GameSession& s) {
    engine::SceneObject* panel = s.engine().scenes().FindObject("Canvas/MainMenu");
    return panel && panel->activeInHierarchy();
}

// Loading a menu scene while the game runs: the scene built afresh, its content file read, its
// labels filled and the first frame drawn with every label's text. The text textures are the
// renderer's to keep, so after the first iteration this is the cost of coming back to a screen.
void SceneLoad(benchmark::State& state, const char* scene, const char* language) {
    auto session = MenuSession(language);
    session->Start(scene);
    session->render().SetRenderEveryFrame(true);
    session->Run(0.2);
    for (auto _ : state) {
        session->engine().scenes().LoadSceneNow(scene);
        session->Frame(kDt);
    }
    state.SetLabel(session->engine().scenes().activeScene()->name());
}
BENCHMARK_CAPTURE(SceneLoad, MainMenu_english, "MainMenu", "english")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SceneLoad, MainMenu_japanese, "MainMenu", "japanese")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SceneLoad, SelectStage_english, "SelectStage", "english")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SceneLoad, SelectStage_japanese, "SelectStage", "japanese")->Unit(benchmark::kMillisecond);

// The same scene loads without drawing: building and the file read alone.
void SceneBuild(benchmark::State& state, const char* scene, const char* language) {
    auto session = MenuSession(language);
    session->Start(scene);
    session->Run(0.2);
    for (auto _ : state) {
        session->engine().scenes().LoadSceneNow(scene);
        session->Frame(kDt);
    }
}
BENCHMARK_CAPTURE(SceneBuild, MainMenu_japanese, "MainMenu", "japanese")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SceneBuild, SelectStage_japanese, "SelectStage", "japanese")->Unit(benchmark::kMicrosecond);

// One content file read the desktop way, with the checks and the split.
void ContentFileRead(benchmark::State& state, const char* language) {
    engine::DataFolder data(DS_DATA_DIR);
    const game::ContentFile::Source menu{game::StartSetup::dialogueMenuPath,
                                         game::StartSetup::dialogueMenuPrefix};
    const std::string path = game::ContentFile::PathFor(menu, language);
    const std::string english = game::ContentFile::PathFor(menu, "english");
    for (auto _ : state) benchmark::DoNotOptimize(game::ContentFile::ReadNow(data, path, english, 15));
}
BENCHMARK_CAPTURE(ContentFileRead, english, "english")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ContentFileRead, japanese, "japanese")->Unit(benchmark::kMicrosecond);

// From nothing to the first drawn frame of the main menu, in this process: renderer, audio,
// services, the start scene, "MainMenu" and its labels drawn with cold text caches and fonts
// opened for the first time.
void StartToFirstMenuFrame(benchmark::State& state, const char* language) {
    for (auto _ : state) {
        auto session = MenuSession(language);
        session->Start("MainMenu");
        session->render().SetRenderEveryFrame(true);
        int frames = 0;
        while (!MenuShown(*session) && frames < 10) {
            session->Frame(kDt);
            ++frames;
        }
        session->Frame(kDt);  // the menu's frame, drawn
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(StartToFirstMenuFrame, english, "english")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(StartToFirstMenuFrame, japanese, "japanese")->Unit(benchmark::kMillisecond)->Iterations(10);

// The whole program as a player starts it (headless): exec, libraries, data, the menu's first
// drawn frame written out as a screenshot, then exit.
void ProcessStartToMenuScreenshot(benchmark::State& state, const char* language) {
    const std::string shot = (std::filesystem::temp_directory_path() / "ds_bench_menu.png").string();
    // The program sits next to the data folder it was built with.
    const std::string program = (std::filesystem::path(DS_DATA_DIR).parent_path() / "drivingschool").string();
    const std::string cmd = program + " --headless --fixed-dt 0.0166667 --seconds 0.06" +
                            " --screenshot 0.05:" + shot + " --prefs " + PrefsFor(language) + " --data " +
                            DS_DATA_DIR + " >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("the program failed");
    }
}
BENCHMARK_CAPTURE(ProcessStartToMenuScreenshot, english, "english")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(ProcessStartToMenuScreenshot, japanese, "japanese")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
