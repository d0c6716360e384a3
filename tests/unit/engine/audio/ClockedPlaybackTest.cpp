/*
 * Checks when a source plays, where its position stands and when it ends, as the game clock moves
 * on. Tests load sources through ClockedAudioFixture, step the clock with Frames(count, seconds)
 * and compare isPlaying and time with the clock or with sums worked out by hand. Positions are
 * floored to whole clip frames, so many comparisons allow a frame or two of slack. Two
 * parameterised suites repeat one scenario over different frame times and over different ways of
 * silencing a source.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "support/AudioTestSupport.h"
#include "support/ClockedAudioFixture.h"

using namespace engine;
using audiotest::ClipOfSeconds;
using audiotest::ClockedAudioFixture;

namespace {

// About 0.0000227 s at 44100 Hz, used as the unit of tolerance for positions.
constexpr float kOneFrameSec = 1.0f / AudioClip::kSampleRate;

// For 0.07 s, 14 frames reach 0.98 s and 15 reach 1.05 s, so framesUntilEnd is 15. A new case
// needs this worked out with the float sum, not the exact one.
struct FrameTimeCase {
    float dtSec;
    int framesUntilEnd;  // the first frame after which the game clock is at or past 1.0 s
};

// GoogleTest finds this overload through the argument's namespace and prints its text in failures
// instead of the raw bytes of the struct.
void PrintTo(const FrameTimeCase& c, std::ostream* os) {
    *os << "frames of " << c.dtSec << " s";
}

class ClockedEnd : public ClockedAudioFixture, public ::testing::WithParamInterface<FrameTimeCase> {};

// Frame times whose float sums land on 1 s, just above it (1/60 s), just below it (0.04 s: 25
// frames make 0.99999998 s, so the clip is still heard for one more frame), or step past it.
INSTANTIATE_TEST_SUITE_P(FrameTimes, ClockedEnd,
                         ::testing::Values(FrameTimeCase{1.0f / 60, 60}, FrameTimeCase{0.04f, 26},
                                           FrameTimeCase{0.25f, 4}, FrameTimeCase{0.3f, 4},
                                           FrameTimeCase{0.07f, 15}, FrameTimeCase{0.5f, 2},
                                           FrameTimeCase{2.0f, 1}),
                         [](const auto& info) {
                             // Test names may not contain a decimal point, so the frame time is
                             // given in whole microseconds: 0.04 s becomes Dt40000us and 1/60 s
                             // becomes Dt16667us.
                             return "Dt" + std::to_string(std::lround(info.param.dtSec * 1e6)) + "us";
                         });

TEST_P(ClockedEnd, OneSecondClipPlaysUntilTheGameClockReachesOneSecond) {
    const auto [dt, framesUntilEnd] = GetParam();
    AudioSource& src = LoadSource(ClipOfSeconds(1.0));
    src.Play();
    ASSERT_TRUE(src.isPlaying());
    EXPECT_EQ(src.time(), 0.0f);
    // Stops one short of the end: with 0.04 s frames the source must still play after each of the
    // first 25, and the single frame after the loop is the 26th, which ends it.
    for (int frame = 1; frame < framesUntilEnd; ++frame) {
        Frames(1, dt);
        ASSERT_TRUE(src.isPlaying()) << "stopped early, after frame " << frame << " at "
                                     << Time::timeAsDouble();
        // Floored to whole frames of the clip.
        EXPECT_NEAR(src.time(), Time::timeAsDouble(), 2 * kOneFrameSec) << "after frame " << frame;
    }
    Frames(1, dt);
    EXPECT_FALSE(src.isPlaying()) << "still playing at game time " << Time::timeAsDouble();
    EXPECT_EQ(src.time(), 0.0f) << "a clip that ended starts over on the next Play";
}

// Plays its source from Update once the game clock reaches `startAtSec`, and notes, in every
// later Update, whether the source reports playing.
class DelayedPlayer : public Component {
public:
    AudioSource* source = nullptr;
    float startAtSec = 0;
    // Negative means not started yet. The game time of the start replaces it, and the later
    // entries are measured from there.
    double startedAtSec = -1;
    std::vector<std::pair<double, bool>> seen;
    void Update() override {
        // The two branches exclude each other, so the Update that starts the source records
        // nothing. Each later one adds one entry, which is why 15 further frames give exactly 15.
        if (startedAtSec < 0 && Time::time() >= startAtSec) {
            source->Play();
            startedAtSec = Time::timeAsDouble();
        } else if (startedAtSec >= 0) {
            seen.emplace_back(Time::timeAsDouble() - startedAtSec, source->isPlaying());
        }
    }
};

TEST_F(ClockedAudioFixture, SourcePlayedDuringAFrameIsNotChargedForTheTimeBeforeIt) {
    AudioSource* src = nullptr;
    DelayedPlayer* player = nullptr;
    eng.scenes().Register("T", [&](Scene& s) {
        auto& o = s.CreateObject("Src");
        src = &o.AddComponent<AudioSource>();
        src->clip = ClipOfSeconds(1.0);
        player = &o.AddComponent<DelayedPlayer>();
        player->source = src;
        player->startAtSec = 0.5f;
    });
    eng.scenes().LoadSceneNow("T");
    while (player->startedAtSec < 0) Frames(1, 0.1f);
    EXPECT_EQ(src->time(), 0.0f) << "the frame it started in had already run its course";

    // 1.5 s in total, so the entries cover both sides of the end: the first nine should report
    // playing and the last six should not.
    Frames(15, 0.1f);
    // Update sees the clock of its own frame, so the source ends in the frame that reaches 1 s
    // after the start, not one frame later.
    ASSERT_EQ(player->seen.size(), 15u);
    for (const auto& [sincePlaySec, playing] : player->seen) {
        // The tenth entry is a sum of float steps and may fall a hair under 1.0. The margin of
        // 1e-6 still counts it as ended.
        EXPECT_EQ(playing, sincePlaySec < 1.0 - 1e-6) << sincePlaySec << " s after Play";
    }
}

TEST_F(ClockedAudioFixture, LoopingSourceKeepsPlayingAndItsTimeWraps) {
    AudioSource& src = LoadSource(ClipOfSeconds(0.25));
    src.SetLoop(true);
    src.Play();
    // 40 frames of 0.07 s make 2.8 s, which is eleven full passes of the clip and 0.05 s of a
    // twelfth.
    for (int frame = 1; frame <= 40; ++frame) {
        Frames(1, 0.07f);
        ASSERT_TRUE(src.isPlaying()) << "after frame " << frame;
        const double expected = std::fmod(Time::timeAsDouble(), 0.25);
        // Near a wrap the two sides of 0.25 are the same place.
        const double diff = std::fabs(src.time() - expected);
        // Measures the distance around the loop: 0.2499 against 0.0001 differs by 0.2498 on the
        // line but by 0.0002 across the wrap.
        EXPECT_LE(std::min(diff, 0.25 - diff), 2 * kOneFrameSec) << "after frame " << frame;
        EXPECT_LT(src.time(), 0.25f);
    }
    src.SetLoop(false);
    // About 0.2 s of the current pass is left, and four frames add 0.28 s, enough to run past its
    // end.
    Frames(4, 0.07f);
    EXPECT_FALSE(src.isPlaying()) << "without loop it ends at the end of the current pass";
}

TEST_F(ClockedAudioFixture, LoopShorterThanAFrameWrapsSeveralTimesAFrame) {
    AudioSource& src = LoadSource(AudioClip::FromSamples("tick", audiotest::DistinctStereo(100)));
    src.SetLoop(true);
    src.Play();
    for (int frame = 1; frame <= 10; ++frame) {
        Frames(1);  // 735 frames of clip: seven passes and a bit each time
        ASSERT_TRUE(src.isPlaying());
        // The remainder is taken in whole frames before the division, so no rounding builds up:
        // frame 1 stands at 35, and frame 3 at 2205 % 100 = 5.
        EXPECT_FLOAT_EQ(src.time(), static_cast<float>(735 * frame % 100) / AudioClip::kSampleRate)
            << "after frame " << frame;
    }
}

TEST_F(ClockedAudioFixture, SetTimeBeforePlayStartsThereAndOnlyForThatPlay) {
    AudioSource& src = LoadSource(ClipOfSeconds(1.0));
    // On a source that is not playing, SetTime leaves a cue for the next Play; time reports it at
    // once.
    src.SetTime(0.5f);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_FLOAT_EQ(src.time(), 0.5f);
    src.Play();
    EXPECT_FLOAT_EQ(src.time(), 0.5f);
    Frames(4, 0.1f);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_NEAR(src.time(), 0.9f, kOneFrameSec);
    Frames(1, 0.1f);
    EXPECT_FALSE(src.isPlaying()) << "0.5 s of clip were left";

    src.Play();
    EXPECT_EQ(src.time(), 0.0f) << "the cue was used up by the first Play";
    // Nine tenths of a second from the start leaves the clip running. Had the cue of 0.5 s been
    // kept, it would have ended after five frames.
    Frames(9, 0.1f);
    EXPECT_TRUE(src.isPlaying());
}

TEST_F(ClockedAudioFixture, SetTimeWhilePlayingSeeks) {
    AudioSource& src = LoadSource(ClipOfSeconds(1.0));
    src.Play();
    Frames(2, 0.1f);
    // Replaces the 0.2 s played so far, so one more frame gives 0.9 s and the one after that
    // reaches the end.
    src.SetTime(0.8f);
    Frames(1, 0.1f);
    EXPECT_NEAR(src.time(), 0.9f, kOneFrameSec);
    Frames(1, 0.1f);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(ClockedAudioFixture, StopRewindsAndClearsACue) {
    AudioSource& src = LoadSource(ClipOfSeconds(1.0));
    src.Play();
    Frames(3, 0.1f);
    src.Stop();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(src.time(), 0.0f);
    Frames(3, 0.1f);
    EXPECT_EQ(src.time(), 0.0f) << "a stopped source does not move";

    src.SetTime(0.7f);
    // Nothing is playing here, yet Stop must still drop the cue. With 0.7 s kept, the source would
    // end within the nine frames below.
    src.Stop();
    src.Play();
    EXPECT_EQ(src.time(), 0.0f);
    Frames(9, 0.1f);
    EXPECT_TRUE(src.isPlaying()) << "a full second again after Stop";
    Frames(1, 0.1f);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(ClockedAudioFixture, PauseHoldsThePositionUnPauseGoesOnPlayStartsOver) {
    AudioSource& src = LoadSource(ClipOfSeconds(1.0));
    src.Play();
    Frames(3, 0.1f);
    src.Pause();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_TRUE(src.isPaused());
    Frames(5, 0.1f);
    EXPECT_NEAR(src.time(), 0.3f, kOneFrameSec) << "game time passing while paused does not count";

    src.UnPause();
    EXPECT_TRUE(src.isPlaying());
    // 0.3 s from before the pause and 0.6 s now make 0.9 s, so the source is still playing and the
    // next frame ends it.
    Frames(6, 0.1f);
    EXPECT_TRUE(src.isPlaying());
    Frames(1, 0.1f);
    EXPECT_FALSE(src.isPlaying()) << "0.3 s before the pause plus 0.7 s after";

    src.Play();
    Frames(2, 0.1f);
    src.Pause();
    src.Play();
    EXPECT_EQ(src.time(), 0.0f) << "Play on a paused source starts from the beginning";
}

// Each way of silencing gets both the source and its parent object and uses the one it needs.
// restore must undo exactly what silence did, since the test expects to play the source again
// afterwards.
struct SilencingCase {
    const char* name;
    std::function<void(AudioSource&, SceneObject& parent)> silence;
    std::function<void(AudioSource&, SceneObject& parent)> restore;
};

void PrintTo(const SilencingCase& c, std::ostream* os) {
    *os << c.name;
}

class Silencing : public ClockedAudioFixture, public ::testing::WithParamInterface<SilencingCase> {};

INSTANTIATE_TEST_SUITE_P(
    Ways, Silencing,
    ::testing::Values(SilencingCase{"DeactivateObject",
                                    [](AudioSource& s, SceneObject&) { s.sceneObject().SetActive(false); },
                                    [](AudioSource& s, SceneObject&) { s.sceneObject().SetActive(true); }},
                      SilencingCase{"DisableComponent",
                                    [](AudioSource& s, SceneObject&) { s.SetEnabled(false); },
                                    [](AudioSource& s, SceneObject&) { s.SetEnabled(true); }},
                      SilencingCase{"DeactivateParent",
                                    [](AudioSource&, SceneObject& p) { p.SetActive(false); },
                                    [](AudioSource&, SceneObject& p) { p.SetActive(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Silencing, StopsTheSourceAndItStaysStoppedWhenBack) {
    AudioSource* src = nullptr;
    SceneObject* parent = nullptr;
    eng.scenes().Register("T", [&](Scene& s) {
        parent = &s.CreateObject("Car");
        src = &s.CreateObject("Engine", parent).AddComponent<AudioSource>();
        src->clip = ClipOfSeconds(1.0);
    });
    eng.scenes().LoadSceneNow("T");
    // With looping on, the clip cannot run out by itself, so a stop further down can come from the
    // silencing alone.
    src->SetLoop(true);
    src->Play();
    Frames(3, 0.1f);

    GetParam().silence(*src, *parent);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
    // 64 stereo frames are 128 interleaved samples.
    EXPECT_TRUE(audio.mixer().RenderForTest(64) == std::vector<float>(128, 0.0f))
        << "a disabled source is silent";
    src->Play();
    EXPECT_FALSE(src->isPlaying()) << "a disabled source cannot be played";

    GetParam().restore(*src, *parent);
    // The Play refused while disabled must not be remembered either, so the source is still
    // expected to be idle after two frames back in service.
    Frames(2, 0.1f);
    EXPECT_FALSE(src->isPlaying());
    src->Play();
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(ClockedAudioFixture, PlayOnAwakePlaysOnTheFirstEnableOnly) {
    AudioSource* src = nullptr;
    eng.scenes().Register("T", [&](Scene& s) {
        auto& o = s.CreateObject("Horn");
        src = &o.AddComponent<AudioSource>();
        src->clip = ClipOfSeconds(1.0);
        src->playOnAwake = true;
        // Switched off while the scene is still being built, so the load does not enable the
        // source and its first enable comes from SetActive(true) below.
        o.SetActive(false);
    });
    eng.scenes().LoadSceneNow("T");
    Frames(3, 0.1f);
    EXPECT_FALSE(src->isPlaying()) << "inactive from the start";

    src->sceneObject().SetActive(true);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);

    src->sceneObject().SetActive(false);
    src->sceneObject().SetActive(true);
    EXPECT_FALSE(src->isPlaying()) << "only the first enable plays it";
}

TEST_F(ClockedAudioFixture, SourceWithoutAUsableClipNeverPlays) {
    audiotest::LogCapture log;
    auto empty = AudioClip::FromSamples("empty", {});
    // The null clip stands for a failed load, the other for a clip that exists but has no frames.
    // Both must count as zero length.
    std::vector<AudioSource*> sources = LoadSources({nullptr, empty});
    for (AudioSource* src : sources) {
        src->SetLoop(true);  // an empty looping clip must not spin the mixer
        src->Play();
        EXPECT_FALSE(src->isPlaying()) << src->name();
        EXPECT_EQ(src->clipLength(), 0.0f) << src->name();
    }
    Frames(2);
    EXPECT_TRUE(audio.mixer().RenderForTest(16) == std::vector<float>(32, 0.0f));
    EXPECT_TRUE(log.warnings().empty()) << "the failed load was already reported by the loader";
}

TEST_F(ClockedAudioFixture, BadVolumeAndTimeAreClampedAndLoggedOnceNamingTheValue) {
    audiotest::LogCapture log;
    AudioSource& src = LoadSource(ClipOfSeconds(1.0));
    // Repeats the same bad values as a game would on every frame. The volume is held at 1.0 and
    // the time at the clip's length of 1.0 s, with one warning for each setting in spite of three
    // calls.
    for (int frame = 0; frame < 3; ++frame) {
        src.SetVolume(1.5f);
        src.SetTime(4.0f);
    }
    EXPECT_EQ(src.volume(), 1.0f);
    EXPECT_FLOAT_EQ(src.time(), 1.0f);
    EXPECT_EQ(log.CountWith({"Src0", "volume", "1.5"}), 1u);
    EXPECT_EQ(log.CountWith({"Src0", "time", "4.0"}), 1u);
    EXPECT_EQ(log.warnings().size(), 2u);

    src.SetVolume(-0.25f);
    EXPECT_EQ(src.volume(), 0.0f);
    // NaN compares false with both limits, so an ordinary range test lets it through. It must
    // still end up as a volume of 0.
    src.SetVolume(std::nanf(""));
    EXPECT_EQ(src.volume(), 0.0f);
    src.SetTime(-3.0f);
    EXPECT_EQ(src.time(), 0.0f);
}

}  // namespace
