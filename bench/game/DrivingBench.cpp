#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/GameSession.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/GameManager/DataManager.h"
#include "game/StageGame/CarMotion/TrackRenderer.h"

namespace {

constexpr float kDt = 1.0f / 60;

std::unique_ptr<app::GameSession> DrivingSession(const std::string& stage, bool autopilot) {
    const auto prefs = std::filesystem::temp_directory_path() / "ds_bench_driving_prefs.json";
    std::ofstream(prefs) << "{}";
    app::GameSession::Config c;
    c.dataDir = DS_DATA_DIR;
    c.prefsFile = prefs.string();
    c.size = {2636, 1080};
    c.autopilot = autopilot;
    c.network = false;
    auto session = std::make_unique<app::GameSession>(c);
    session->Start("PlayCar", stage);
    session->Run(0.1);
    return session;
}

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The yardstick for a frame drawn in software: one SDL_FillRect over a whole 2636 x 1080 frame,
// in CPU milliseconds (the best of a few rounds, so a busy machine disturbs it least).
double FullFrameFillRectMs() {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 2636, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!frame) return 0;
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const double t0 = CpuSeconds();
        for (int i = 0; i < 40; ++i) SDL_FillRect(frame, nullptr, 0xFF336699u + static_cast<Uint32>(i));
        best = std::min(best, (CpuSeconds() - t0) * 1000.0 / 40);
    }
    SDL_FreeSurface(frame);
    return best;
}

// One whole driving frame as a player has it: input, fixed steps with physics, the car, the
// controls and the stage flow, then the frame drawn offscreen at the reference size. The
// autopilot drives lesson 3_6 so that the car moves, turns and shifts. Beside it, the frame's
// CPU against a full-frame SDL_FillRect measured in the same run.
void BM_DrivingFrame2636x1080(benchmark::State& state) {
    const double fillMs = FullFrameFillRectMs();
    auto session = DrivingSession("3_6", true);
    session->render().SetRenderEveryFrame(true);
    session->Run(2.0);
    const double cpu0 = CpuSeconds();
    for (auto _ : state) session->Frame(kDt);
    const double frameMs = (CpuSeconds() - cpu0) * 1000.0 / static_cast<double>(state.iterations());
    state.counters["fillrect_ms"] = fillMs;
    state.counters["x_fillrect"] = fillMs > 0 ? frameMs / fillMs : 0;
    // What the turned sprites kept for these frames hold.
    state.counters["turned_copy_bytes"] = static_cast<double>(session->render().renderer().stats().turnedCopyBytes);
    state.counters["turned_copies"] = static_cast<double>(session->render().renderer().stats().turnedCopies);
    state.SetLabel(session->engine().scenes().activeScene()->name());
}
BENCHMARK(BM_DrivingFrame2636x1080)->Unit(benchmark::kMillisecond)->Iterations(600);

// The driving frame while the view turns (the car in lesson 3_6's bend): every turned sprite
// is at a new angle each frame, so no turned copy is drawn twice. Run with them and without
// (drawn through the triangle code each frame), against the same SDL_FillRect.
void DrivingFrameTurning(benchmark::State& state, bool turnedCopies) {
    const double fillMs = FullFrameFillRectMs();
    auto session = DrivingSession("3_6", true);
    session->render().SetRenderEveryFrame(true);
    session->render().renderer().SetTurnedCopies(turnedCopies);
    engine::Camera* camera = engine::Camera::main();
    // Into the bend: the autopilot reaches it after about 20 seconds.
    session->Run(21.0);
    float lastRotation = camera ? camera->transform().rotation() : 0;
    int turnedFrames = 0;
    const double cpu0 = CpuSeconds();
    for (auto _ : state) {
        session->Frame(kDt);
        const float r = camera ? camera->transform().rotation() : 0;
        turnedFrames += r != lastRotation;
        lastRotation = r;
    }
    const double frameMs = (CpuSeconds() - cpu0) * 1000.0 / static_cast<double>(state.iterations());
    state.counters["fillrect_ms"] = fillMs;
    state.counters["x_fillrect"] = fillMs > 0 ? frameMs / fillMs : 0;
    state.counters["turning_frames"] = turnedFrames;
    state.counters["turned_copy_bytes"] = static_cast<double>(session->render().renderer().stats().turnedCopyBytes);
}
void BM_DrivingFrameTurning2636x1080(benchmark::State& state) {
    DrivingFrameTurning(state, true);
}
BENCHMARK(BM_DrivingFrameTurning2636x1080)->Unit(benchmark::kMillisecond)->Iterations(300);
void BM_DrivingFrameTurningNoTurnedCopies2636x1080(benchmark::State& state) {
    DrivingFrameTurning(state, false);
}
BENCHMARK(BM_DrivingFrameTurningNoTurnedCopies2636x1080)->Unit(benchmark::kMillisecond)->Iterations(300);

// The same frames drawn as they were before the drawing savings: the frame cleared twice (by
// the renderer, then by the camera's background), the tracks drawn whole, every frame drawn.
void BM_DrivingFrame2636x1080AsBefore(benchmark::State& state) {
    auto session = DrivingSession("3_6", true);
    session->render().SetRenderEveryFrame(true);
    session->render().SetSkipUnchangedFrames(false);
    session->render().renderer().SetClearEachFrame(true);
    for (const char* name : {"LineRenderer_1", "LineRenderer_2"}) {
        if (engine::SceneObject* o = session->engine().scenes().FindObject(name))
            if (auto* line = o->GetComponent<engine::LineRenderer>()) line->cacheDrawn = false;
    }
    session->Run(2.0);
    for (auto _ : state) session->Frame(kDt);
    state.SetLabel(session->engine().scenes().activeScene()->name());
}
BENCHMARK(BM_DrivingFrame2636x1080AsBefore)->Unit(benchmark::kMillisecond)->Iterations(600);

// The same frames without drawing: the game's own work per frame.
void BM_DrivingFrameNoRender(benchmark::State& state) {
    auto session = DrivingSession("3_6", true);
    session->Run(2.0);
    for (auto _ : state) session->Frame(kDt);
}
BENCHMARK(BM_DrivingFrameNoRender)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The tyre tracks' work per frame after `minutes` of driving in curves (the worst case: no
// straight runs to merge), measured on the track component alone.
class TrackOnly : public engine::Component {};

void TyreTracks(benchmark::State& state, bool draw, bool cacheDrawn = true) {
    const int minutes = static_cast<int>(state.range(0));
    engine::Engine eng;
    std::unique_ptr<engine::RenderSystem> render;
    if (draw) {
        engine::Renderer::Options ro;
        ro.headless = true;
        ro.width = 2636;
        ro.height = 1080;
        render = std::make_unique<engine::RenderSystem>(eng, ro, nullptr);
        render->SetRenderEveryFrame(false);
    }
    engine::SceneObject* carObj = nullptr;
    game::TrackRenderer* tracks = nullptr;
    eng.scenes().Register("T", [&](engine::Scene& s) {
        carObj = &s.CreateObject("Car");
        auto& left = s.CreateObject("Left", carObj);
        left.transform().SetLocalPosition({-2.45f, 0, 0});
        auto& right = s.CreateObject("Right", carObj);
        right.transform().SetLocalPosition({2.45f, 0, 0});
        auto& t = s.CreateObject("Tracks");
        tracks = &t.AddComponent<game::TrackRenderer>();
        auto& l1 = s.CreateObject("L1", &t).AddComponent<engine::LineRenderer>();
        auto& l2 = s.CreateObject("L2", &t).AddComponent<engine::LineRenderer>();
        l1.cacheDrawn = l2.cacheDrawn = cacheDrawn;
        tracks->lineRenderer_1 = &l1;
        tracks->lineRenderer_2 = &l2;
        tracks->character_1 = &left.transform();
        tracks->character_2 = &right.transform();
        s.CreateObject("Camera").AddComponent<engine::Camera>().orthographicSize = 55;
    });
    eng.scenes().LoadSceneNow("T");
    // A full-lock circle at creeping speed: 6 units and 18 degrees a second.
    auto drive = [&] {
        carObj->transform().SetRotation(carObj->transform().rotation() + 18.0f * kDt);
        carObj->transform().Translate({0, 6.0f * kDt, 0});
        eng.loop().Frame(kDt);
    };
    for (int i = 0; i < minutes * 60 * 60; ++i) drive();
    for (auto _ : state) {
        drive();
        if (render) render->RenderNow();
    }
    state.counters["pointsTouched"] = static_cast<double>(tracks->pointsTouchedLastFrame());
    state.counters["linePoints"] = static_cast<double>(tracks->lineRenderer_1->positionCount());
}

void BM_TyreTracksAfterMinutes(benchmark::State& state) {
    TyreTracks(state, false);
}
BENCHMARK(BM_TyreTracksAfterMinutes)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The same, with the frame drawn: what the lines cost the renderer once they are long. The
// finished part of each line is in its tile layer, drawn once.
void BM_TyreTracksDrawnAfterMinutes(benchmark::State& state) {
    TyreTracks(state, true);
}
BENCHMARK(BM_TyreTracksDrawnAfterMinutes)->Arg(1)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(60);

// The lines drawn whole every frame, as before the layer: what the layer saves.
void BM_TyreTracksDrawnUncachedAfterMinutes(benchmark::State& state) {
    TyreTracks(state, true, false);
}
BENCHMARK(BM_TyreTracksDrawnUncachedAfterMinutes)
    ->Arg(1)
    ->Arg(60)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

}  // namespace

namespace {

// The title screen as it stands after start-up: a screen on which nothing moves.
void BM_TitleFrame2636x1080(benchmark::State& state) {
    const auto prefs = std::filesystem::temp_directory_path() / "ds_bench_title_prefs.json";
    std::ofstream(prefs) << "{}";
    app::GameSession::Config c;
    c.dataDir = DS_DATA_DIR;
    c.prefsFile = prefs.string();
    c.size = {2636, 1080};
    c.network = false;
    app::GameSession session(c);
    session.Start("MainMenu");
    session.render().SetRenderEveryFrame(true);
    session.Run(1.0);
    const uint64_t before = session.render().renderer().frameCount();
    for (auto _ : state) session.Frame(kDt);
    state.counters["framesDrawn"] = static_cast<double>(session.render().renderer().frameCount() - before);
    state.SetLabel(session.engine().scenes().activeScene()->name());
}
BENCHMARK(BM_TitleFrame2636x1080)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
