#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/GameSession.h"
#include "engine/core/SceneManager.h"
#include "engine/video/VideoPlayer.h"
#include "game/GameManager/DataManager.h"

namespace {

double ProcessCpuSec() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::unique_ptr<app::GameSession> Session(const std::string& prefs) {
    app::GameSession::Config c;
    c.headless = true;
    c.dataDir = DS_DATA_DIR;
    c.prefsFile = prefs;
    c.network = false;
    auto s = std::make_unique<app::GameSession>(c);
    if (!s->ok() || !s->Start("MainMenu")) return nullptr;
    s->Frame(1.0f / 60);
    s->Frame(1.0f / 60);
    return s;
}

engine::VideoPlayer* Player(app::GameSession& s) {
    engine::SceneObject* o = s.engine().scenes().FindObject("VideoPlayerNow");
    return o ? o->GetComponent<engine::VideoPlayer>() : nullptr;
}

// The lecture scene playing lesson 3_6's first clip in real time, 60 frames a second, as on a
// desktop: decoding on its worker, pictures taken on the main thread, sound through the mixer,
// and the picture uploaded into its texture and drawn every frame. Reports the share of one core
// the whole process uses meanwhile (the scene's other drawing is a black backdrop and the
// subtitle box).
void BM_LecturePlaybackCpuShare(benchmark::State& state) {
    const std::string prefs = (std::filesystem::temp_directory_path() / "ds_bench_video_prefs.json").string();
    std::filesystem::remove(prefs);
    auto session = Session(prefs);
    if (!session) {
        state.SkipWithError("no session");
        return;
    }
    // Real-time play: the player never waits for its decoder.
    engine::VideoPlayer::SetWaitForDecoding(false);
    game::DataManager::Instance()->satageNow = "3_6";
    session->engine().scenes().LoadSceneNow("PlayVideo");
    const double playSec = 5.0;
    double cpu = 0, wall = 0;
    uint64_t pictures = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu0 = ProcessCpuSec();
        auto next = start;
        const auto frame = std::chrono::microseconds(16667);
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(playSec)) {
            session->Frame(1.0f / 60);
            session->render().RenderNow();
            next += frame;
            std::this_thread::sleep_until(next);
        }
        cpu += ProcessCpuSec() - cpu0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (engine::VideoPlayer* p = Player(*session)) pictures = p->picturesShown();
    }
    state.counters["core_share_pct"] = 100.0 * cpu / wall;
    state.counters["pictures_shown"] = static_cast<double>(pictures);
    engine::VideoPlayer::SetWaitForDecoding(true);
    session.reset();
    std::filesystem::remove(prefs);
}
BENCHMARK(BM_LecturePlaybackCpuShare)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The same without drawing: what decoding and taking pictures cost by themselves.
void BM_LectureDecodeOnlyCpuShare(benchmark::State& state) {
    const std::string prefs =
        (std::filesystem::temp_directory_path() / "ds_bench_video_prefs2.json").string();
    std::filesystem::remove(prefs);
    auto session = Session(prefs);
    if (!session) {
        state.SkipWithError("no session");
        return;
    }
    engine::VideoPlayer::SetWaitForDecoding(false);
    game::DataManager::Instance()->satageNow = "3_6";
    session->engine().scenes().LoadSceneNow("PlayVideo");
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu0 = ProcessCpuSec();
        auto next = start;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
            session->Frame(1.0f / 60);
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        cpu += ProcessCpuSec() - cpu0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["core_share_pct"] = 100.0 * cpu / wall;
    engine::VideoPlayer::SetWaitForDecoding(true);
    session.reset();
    std::filesystem::remove(prefs);
}
BENCHMARK(BM_LectureDecodeOnlyCpuShare)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// From the request to enter "PlayVideo" to the frame that first has a picture of the clip:
// the scene's build, the first clip opened, its sound decoded and its first picture taken.
void BM_EnterLectureToFirstPicture(benchmark::State& state) {
    const std::string prefs =
        (std::filesystem::temp_directory_path() / "ds_bench_video_prefs3.json").string();
    std::filesystem::remove(prefs);
    auto session = Session(prefs);
    if (!session) {
        state.SkipWithError("no session");
        return;
    }
    engine::VideoPlayer::SetWaitForDecoding(false);
    int frames = 0;
    for (auto _ : state) {
        game::DataManager::Instance()->satageNow = "3_6";
        session->engine().scenes().LoadScene("PlayVideo");
        frames = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            session->Frame(1.0f / 60);
            ++frames;
            engine::VideoPlayer* p = Player(*session);
            if (p && p->picturesShown() > 0) break;
            if (std::chrono::steady_clock::now() > giveUp) {
                state.SkipWithError("no picture within 5 s");
                break;
            }
        }
        state.PauseTiming();
        session->engine().scenes().LoadSceneNow("MainMenu");
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    engine::VideoPlayer::SetWaitForDecoding(true);
    session.reset();
    std::filesystem::remove(prefs);
}
BENCHMARK(BM_EnterLectureToFirstPicture)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
