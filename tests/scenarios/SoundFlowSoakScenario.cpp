// A soak of the whole flow for its sound, in this process on the simulated clock: main menu ->
// selection -> lecture -> drive (the autopilot) -> clear -> selection -> lecture ..., lesson after
// lesson in Japanese and English, with the awkward moments a player brings: the window losing
// focus, hidden or minimised (alone and interleaved) during the menu's fade, a lecture and the
// clear; the lecture paused and played again; sound switched off and on in the options; Home
// tapped while the clear fades the drive out. Every quarter second the mixer's own output says
// whether the scene is heard; when a scene that should sound is silent, the mixer's state at
// that moment is reported (its sources, volumes, pause, limiter gain).
//
// Three rounds in the suite; for a longer soak:
//   DS_SOAK_ROUNDS=24 build/tests/test_scenarios --gtest_filter='SoundFlowSoak.*'

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/StateDump.h"
#include "app/WindowState.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/video/VideoPlayer.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

constexpr float kHeardFloor = 0.001f;  // -60 dBFS
constexpr double kStepSec = 0.25;
// A scene that should sound may be quiet this long: the pauses of the lecture's speech.
constexpr double kMaxSilenceSec = 1.5;
// A scene settles this long before it is listened to (the clip opens, the engine starts).
constexpr double kSettleSec = 1.0;

// Window events a player's desktop sends, each sequence ending where it began.
const std::vector<std::vector<const char*>> kWindowSequences = {
    {"focus-lost", "focus-gained"},
    {"hidden", "shown"},
    {"minimized", "restored"},
    {"focus-lost", "minimized", "focus-gained", "restored"},
    {"focus-lost", "hidden", "shown", "focus-gained"},
    {"minimized", "focus-lost", "restored", "focus-gained"},
};

struct Segment {
    std::string scene;
    double startSec = 0;
    int listened = 0;
    double longestSilenceSec = 0;
    double silentSinceSec = -1;
    std::string stateWhenSilent;
};

struct SoundFlowSoak : scenario::Session {
    app::WindowState window;
    std::vector<Segment> segments;
    double clock = 0;  // game seconds driven so far, paused or not
    double nextListen = 0;
    double sceneSince = 0;
    std::string lastScene;
    int sequence = 0;

    engine::Mixer& mixer() { return *game->engine().GetService<engine::Mixer>(); }
    float Peak() {
        const std::vector<float> out = mixer().RenderForTest(static_cast<int>(kStepSec * 44100));
        float peak = 0;
        for (float v : out) peak = std::isfinite(v) ? std::max(peak, std::abs(v)) : 1e9f;
        return peak;
    }
    bool Shown(const std::string& name) {
        engine::SceneObject* o = game->engine().scenes().FindObject(name);
        return o && o->activeInHierarchy();
    }
    bool TapNamed(const std::string& name) {
        const auto at = app::ScreenPointOf(game->engine(), name);
        if (!at) return false;
        Down(40, *at);
        Up(40, *at);
        return true;
    }
    bool Muted() {
        return game->engine().GetService<engine::PreferenceStore>()->GetString("sound_mute") == "true";
    }
    double InScene() const { return clock - sceneSince; }

    void TearDown() override {
        for (const Segment& s : segments)
            std::printf("%-12s from %8.2f s  listened %4d  longest silence %.2f s\n", s.scene.c_str(), s.startSec,
                        s.listened, s.longestSilenceSec);
        scenario::Session::TearDown();
    }
    // What the player should hear now.
    bool ShouldSound() {
        if (game->paused() || InScene() < kSettleSec || Muted()) return false;
        const std::string scene = SceneName();
        if (scene == "PlayVideo") {
            auto* p = game->engine().scenes().FindObject("VideoPlayerNow");
            auto* player = p ? p->GetComponent<engine::VideoPlayer>() : nullptr;
            // The clip's own sound: after its first second and before its last seconds, where the
            // picture may outlast the speech.
            return player && player->isPlaying() && player->time() > kSettleSec &&
                   player->time() < player->length() - 3;
        }
        if (scene == "PlayCar") return !dm().isGameOver && !dm().clearStage;
        if (scene == "MainMenu") return !menuLeaving;
        return false;
    }
    bool menuLeaving = false;

    void Listen() {
        const std::string scene = SceneName();
        if (scene != lastScene) {
            lastScene = scene;
            sceneSince = clock;
            menuLeaving = false;
            segments.push_back({scene, clock, 0, 0, -1, {}});
        }
        if (clock + 1e-9 < nextListen) return;
        nextListen = clock + kStepSec;
        if (!ShouldSound()) {
            segments.back().silentSinceSec = -1;
            return;
        }
        Segment& seg = segments.back();
        ++seg.listened;
        if (Peak() >= kHeardFloor) {
            seg.silentSinceSec = -1;
            return;
        }
        if (seg.silentSinceSec < 0) seg.silentSinceSec = clock;
        const double silent = clock - seg.silentSinceSec + kStepSec;
        if (silent > seg.longestSilenceSec) seg.longestSilenceSec = silent;
        if (silent > kMaxSilenceSec && seg.stateWhenSilent.empty())
            seg.stateWhenSilent = "at " + std::to_string(clock) + " s: " + mixer().Describe();
    }
    // One frame of the flow, listened to; a paused game's frame moves nothing but the clock.
    void Step() {
        game->Frame(kDt);
        clock += kDt;
        Listen();
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5); ++i) Step();
    }
    bool RunUntil(const std::function<bool()>& done, double maxSec) {
        for (int i = 0; i < static_cast<int>(maxSec / kDt); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // The next of the window sequences, a few frames between its events.
    void WindowAway() {
        const auto& events = kWindowSequences[static_cast<size_t>(sequence++) % kWindowSequences.size()];
        for (const char* e : events) {
            window.Apply(e, *game);
            Run(3 * kDt);
        }
        EXPECT_FALSE(game->paused()) << "the window came back, the game did not";
    }
};

TEST_F(SoundFlowSoak, EveryScenePlaysHeardThroughFadesWindowEventsAndSoundToggles) {
    const char* env = std::getenv("DS_SOAK_ROUNDS");
    const int rounds = std::max(1, env ? std::atoi(env) : 3);
    const std::vector<std::string> lessons = {"2_3", "1_1", "1_2", "2_4", "2_1", "3_1"};
    const std::vector<std::string> languages = {"japanese", "english"};
    Launch("MainMenu", "2_3", {960, 393},
           R"({"language":"japanese","first_start":"false","first_lecture":"false","gdpr_consent":"agree"})",
           /*autopilot=*/true);
    int clears = 0, menuVisits = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        const std::string lesson = lessons[static_cast<size_t>(round) % lessons.size()];
        game->engine().GetService<engine::PreferenceStore>()->SetString(
            "language", languages[static_cast<size_t>(round) % languages.size()]);

        if (SceneName() == "MainMenu") {
            Run(2);
            if (menuVisits++ % 2 == 1) {
                // Sound off and on again at once, in the options.
                ASSERT_TRUE(TapNamed("PerformOption"));
                ASSERT_TRUE(TapNamed("ClickSoundOff"));
                Run(kDt);
                ASSERT_TRUE(TapNamed("ClickSoundOn"));
                // Longer than a silence may last: the music must play on in the options.
                Run(2.5);
                ASSERT_TRUE(TapNamed("ClickOptionOk"));
                Run(1);
            }
            menuLeaving = true;
            ASSERT_TRUE(TapNamed("PerformGameStart"));
            Run(0.2);
            WindowAway();  // during the music's fade-out
        }
        ASSERT_TRUE(RunUntil([&] { return SceneName() == "SelectStage"; }, 10)) << SceneName();
        Run(1);
        ASSERT_TRUE(RunUntil([&] { return TapNamed("ClickStage" + lesson) || SceneName() != "SelectStage"; }, 10));
        ASSERT_TRUE(RunUntil([&] { return SceneName() == "PlayVideo" || SceneName() == "PlayCar"; }, 10));
        if (SceneName() == "PlayVideo") {
            Run(3);
            WindowAway();
            Run(2);
            if (round % 2 == 0 && TapNamed("ClickTransparency")) {
                Run(1);
                if (!TapNamed("ClickPlay")) TapNamed("ClickTransparency");
            }
            if (round % 3 == 2) {
                // A pause tapped in the last moments of the first clip: the next one plays on.
                auto& player = Comp<engine::VideoPlayer>("VideoPlayerNow");
                const double end = player.length();
                if (RunUntil([&] { return SceneName() != "PlayVideo" || player.time() >= end - 0.05; }, end + 5) &&
                    SceneName() == "PlayVideo")
                    TapNamed("ClickTransparency");
            }
            ASSERT_TRUE(RunUntil([&] { return SceneName() == "PlayCar"; }, 400)) << "the lecture never ended";
        }
        // The last round's clear is still in the game state until the drive has set itself up.
        Run(0.5);
        ASSERT_FALSE(dm().clearStage);
        ASSERT_TRUE(RunUntil([&] { return dm().clearStage || dm().isGameOver; }, 120)) << "the drive never ended";
        ASSERT_TRUE(dm().clearStage) << "the autopilot crashed in " << lesson;
        ++clears;
        Run(0.5);
        WindowAway();  // as the clear comes up
        if (round % 4 == 3) {
            // Home while the clear fades the drive out.
            ASSERT_TRUE(RunUntil([&] { return Shown("ClearEffect") || SceneName() != "PlayCar"; }, 5));
            RunUntil([&] { return SceneName() != "PlayCar" || TapNamed("ClickHomeButton"); }, 5);
        }
        ASSERT_TRUE(RunUntil([&] { return SceneName() == "SelectStage" || SceneName() == "MainMenu"; }, 15))
            << SceneName() << " clear " << Shown("ClearEffect") << " load " << Shown("LoadSelectScene") << " over "
            << dm().isGameOver << " paused " << game->paused();
        if (round + 1 < rounds && round % 2 == 1 && SceneName() == "SelectStage") {
            // Back to the main menu now and then, for its music.
            game->input().KeyDown(engine::Key::Escape);
            Step();
            game->input().KeyUp(engine::Key::Escape);
            RunUntil([&] { return SceneName() == "MainMenu"; }, 5);
        }
    }
    Run(3);

    int heardScenes = 0;
    for (const Segment& s : segments) {
        if (s.listened > 0) ++heardScenes;
        EXPECT_LE(s.longestSilenceSec, kMaxSilenceSec)
            << s.scene << " from " << s.startSec << " s is silent; " << s.stateWhenSilent;
    }
    std::printf("%d rounds, %d clears, %d scenes listened to\n", rounds, clears, heardScenes);
    EXPECT_EQ(clears, rounds);
}

}  // namespace
