/*
 * Plays two small trial components on a silent audio system and checks them against the game
 * clock. The fixture joins input, screen, UI and audio to one engine, builds a scene through Load
 * and advances it in steps of a sixtieth of a second, so that a time in these tests is a number of
 * frames. The loop tests read the source after a set count of frames; the button test sends
 * touches between frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"
#include "game/Test/AudioLoopTest.h"
#include "game/Test/AudioTest.h"

namespace {

constexpr float kFrameSec = 1.0f / 60;

// The buffer needs one value per channel for each frame, hence the product. Rounding keeps a
// fractional length from losing a frame to truncation.
std::shared_ptr<engine::AudioClip> ClipOfSeconds(double seconds) {
    const auto frames = static_cast<size_t>(std::llround(seconds * engine::AudioClip::kSampleRate));
    return engine::AudioClip::FromSamples("trial",
                                          std::vector<float>(frames * engine::AudioClip::kChannels, 0.25f));
}

// A trial scene on silent clocked audio, with the UI and touch input for its button.
struct AudioTrial : ::testing::Test {
    engine::Input input;
    engine::Screen screen{2000, 1000};
    // Is given the addresses of input and screen, which are declared above it and so are destroyed
    // after it.
    engine::Engine eng;
    std::unique_ptr<engine::UISystem> ui;
    std::unique_ptr<engine::AudioSystem> audio;

    void SetUp() override {
        eng.SetService<engine::Input>(&input);
        eng.SetService<engine::Screen>(&screen);
        ui = std::make_unique<engine::UISystem>(eng);
        audio = std::make_unique<engine::AudioSystem>(eng, engine::AudioSystem::Backend::Silent,
                                                      std::filesystem::temp_directory_path().string());
    }
    // Both systems were built on eng, so they go before it, in the reverse of the order in which
    // they were made.
    void TearDown() override {
        audio.reset();
        ui.reset();
    }
    void Load(std::function<void(engine::Scene&)> build) {
        eng.scenes().Register("AudioTrial", std::move(build));
        ASSERT_TRUE(eng.scenes().LoadSceneNow("AudioTrial"));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.loop().Frame(kFrameSec);
    }
};

// Notes the game clock at its first frame, which is the looping component's first frame too.
class FirstFrameClock : public engine::Component {
public:
    double startedAt = -1;
    void Start() override { startedAt = engine::Time::timeAsDouble(); }
};

TEST_F(AudioTrial, LoopRestartsTwoSecondsIntoATenSecondClipEveryTenSecondsFromEightAndFadesIn) {
    engine::AudioSource* source = nullptr;
    FirstFrameClock* clock = nullptr;
    Load([&](engine::Scene& s) {
        auto& o = s.CreateObject("AudioLoop");
        source = &o.AddComponent<engine::AudioSource>();
        source->clip = ClipOfSeconds(10);
        source->playOnAwake = true;  // the first pass comes from the source's own settings
        source->SetLoop(true);
        source->SetVolume(0.8f);
        clock = &o.AddComponent<FirstFrameClock>();
        auto& loop = o.AddComponent<game::AudioLoopTest>();
        loop.audioSource = source;
        loop.crossfadeDuration = 2;
    });

    struct Sample {
        double sinceStart;
        bool playing;
        float position;
        float volume;
    };
    std::vector<Sample> samples;
    // Sampling late in the frame shows what the component has just set. The hook holds references
    // to locals of this test, so no frame may run once the body has ended.
    eng.loop().AddHook(engine::MainLoop::Phase::LateUpdate, [&] {
        if (clock->startedAt < 0) return;
        samples.push_back({engine::Time::timeAsDouble() - clock->startedAt, source->isPlaying(),
                           source->time(), source->volume()});
    });
    // This is 1830 frames. The last restart is due near sample 1680 and is read 121 samples
    // further on, near 1801, so a much shorter run would index past the end of samples.
    Frames(static_cast<int>(std::lround(30.5 / kFrameSec)));
    EXPECT_FALSE(source->loop()) << "the component takes over the looping";

    // A restart is a frame at which the position jumps back, or playing begins again.
    std::vector<size_t> restarts;
    for (size_t i = 1; i < samples.size(); ++i) {
        const Sample &before = samples[i - 1], &now = samples[i];
        if (now.playing && (!before.playing || now.position < before.position)) restarts.push_back(i);
    }
    ASSERT_EQ(restarts.size(), 3u);
    // The clip's 10 s less the 2 s fade puts the first restart at 8 s, and the later ones follow
    // 10 s apart.
    const double expectedAt[] = {8, 18, 28};
    for (size_t k = 0; k < restarts.size(); ++k) {
        SCOPED_TRACE("restart " + std::to_string(k));
        const Sample& at = samples[restarts[k]];
        EXPECT_NEAR(at.sinceStart, expectedAt[k], 1.5 * kFrameSec);
        EXPECT_NEAR(at.position, 2, 1.5 * kFrameSec);
        // The fade adds 0.8 / 120, about 0.007, per frame, so a frame or two into it the volume is
        // well below this 0.04.
        EXPECT_LT(at.volume, 0.8f * 0.05f);
        // Linear up to the volume the source had at the first frame, reached after 2 s.
        const Sample& oneSecondIn = samples[restarts[k] + 60];
        EXPECT_NEAR(oneSecondIn.volume, 0.4f, 0.02f);
        // 121 frames are one more than 2 s, so the ramp is over and the volume can be compared
        // without a wide tolerance.
        const Sample& twoSecondsIn = samples[restarts[k] + 121];
        EXPECT_FLOAT_EQ(twoSecondsIn.volume, 0.8f);
    }

    // The first pass runs from 0 until it is cut off at 8 s; a restarted pass ends at the clip's
    // end, 8 s after its restart, and the source stays silent until the next one.
    const Sample& beforeFirst = samples[restarts[0] - 1];
    EXPECT_TRUE(beforeFirst.playing);
    EXPECT_GT(beforeFirst.position, 7.9f);
    for (const Sample& s : samples) {
        // The bounds stand a few frames inside the edges at 16 and 18 s, since a change may land a
        // frame early or late.
        if (s.sinceStart > 16.05 && s.sinceStart < 17.95) {
            EXPECT_FALSE(s.playing) << "at " << s.sinceStart;
        }
        if (s.sinceStart > 10.1 && s.sinceStart < 15.9) {
            EXPECT_TRUE(s.playing) << "at " << s.sinceStart;
        }
    }
}

TEST_F(AudioTrial, LoopDoesNotStartTheClipItself) {
    engine::AudioSource* source = nullptr;
    Load([&](engine::Scene& s) {
        auto& o = s.CreateObject("AudioLoop");
        source = &o.AddComponent<engine::AudioSource>();
        source->clip = ClipOfSeconds(10);
        auto& loop = o.AddComponent<game::AudioLoopTest>();
        loop.audioSource = source;
        loop.crossfadeDuration = 2;
    });
    Frames(static_cast<int>(std::lround(7.9 / kFrameSec)));
    EXPECT_FALSE(source->isPlaying());
    // 12 frames are 0.2 s, which carries the run from 7.9 s past the restart at 8 s; the position
    // is then about 2.1 s.
    Frames(12);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 2, 0.2);
}

TEST_F(AudioTrial, TappingTheButtonPlaysTheTrialObjectsSound) {
    engine::AudioSource* source = nullptr;
    Load([&](engine::Scene& s) {
        auto& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        auto& soundObject = s.CreateObject("AudioTestSound");
        source = &soundObject.AddComponent<engine::AudioSource>();
        source->clip = ClipOfSeconds(1);
        auto& trial = s.CreateObject("AudioTest").AddComponent<game::AudioTest>();
        trial.audioTestObject = &soundObject;
        auto& button = s.CreateObject("ClickAudioTest", &canvas);
        auto& rt = button.AddComponent<engine::RectTransform>();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetAnchoredPosition({500, 500});
        rt.SetSizeDelta({200, 100});
        button.AddComponent<engine::Image>();
        button.AddComponent<engine::Button>().onClick = [t = &trial] { t->clickAudioTest(); };
    });
    Frames(1);

    auto tap = [&](engine::Vec2 at) {
        // Press and release fall in different frames, so the UI can see the finger go down on the
        // button before it lifts.
        input.FingerDown(0, at);
        Frames(1);
        input.FingerUp(0, at);
        Frames(1);
    };
    // The miss comes first: after a hit the 1 s clip would still be playing, and this check could
    // not tell the two taps apart.
    tap({1500, 500});
    EXPECT_FALSE(source->isPlaying()) << "a tap beside the button";
    tap({500, 500});
    EXPECT_TRUE(source->isPlaying());
}

}  // namespace
