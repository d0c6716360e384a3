/*
 * Compares the samples the mixer puts out with buffers worked out in the test. Sources are loaded
 * and started through ClockedAudioFixture, and RenderForTest then returns the mix from the current
 * clock position without moving it. Buffers are interleaved stereo, so frame f sits at samples 2f
 * and 2f + 1. The two MasterLimiter tests need no source or engine: they run the limiter in place
 * on a plain buffer and look at the samples and the gain it returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "support/AudioTestSupport.h"
#include "support/ClockedAudioFixture.h"

using namespace engine;
using audiotest::ClockedAudioFixture;
using audiotest::DistinctStereo;

namespace {

// Counted in stereo frames, so a buffer of this length holds 1024 floats.
constexpr int kFrames = 512;

// The largest difference between two buffers, and where it is, for readable failures.
::testing::AssertionResult BuffersNear(const std::vector<float>& actual, const std::vector<float>& expected,
                                       float tolerance = 1e-6f) {
    // Must come first, because the loop below indexes expected by the length of actual.
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << "size " << actual.size() << " != " << expected.size();
    }
    for (size_t i = 0; i < actual.size(); ++i) {
        // Returns at the first sample outside the tolerance and turns its index into frame and
        // channel: sample 7 is frame 3, right.
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "sample " << i << " (frame " << i / 2 << (i % 2 ? " right" : " left")
                   << "): " << actual[i] << " != " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

struct SourceSetting {
    float volume;
    bool mute;
    // Mute wins over volume but leaves the stored volume as it was.
    float gain() const { return mute ? 0.0f : volume; }
};

// The name becomes part of the test's name, so it has to be unique in the list and made of letters
// and digits.
struct MixCase {
    const char* name;
    SourceSetting a;
    SourceSetting b;
};

void PrintTo(const MixCase& c, std::ostream* os) {
    *os << c.name;
}

class MixOfTwo : public ClockedAudioFixture, public ::testing::WithParamInterface<MixCase> {};

INSTANTIATE_TEST_SUITE_P(VolumeAndMute, MixOfTwo,
                         ::testing::Values(MixCase{"HalfAndMuted", {0.5f, false}, {1.0f, true}},
                                           MixCase{"BothFull", {1.0f, false}, {1.0f, false}},
                                           MixCase{"QuarterAndThreeQuarters", {0.25f, false}, {0.75f, false}},
                                           MixCase{
                                               "MutedKeepsItsVolumeForLater", {0.8f, true}, {0.3f, false}},
                                           MixCase{"ZeroVolume", {0.0f, false}, {0.6f, false}},
                                           MixCase{"BothMuted", {1.0f, true}, {1.0f, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(MixOfTwo, BufferIsTheSumOfEachClipTimesItsGain) {
    const MixCase& c = GetParam();
    // The two levels are low enough for the limiter to leave their sum alone. Louder clips would
    // be turned down and no longer match the plain sum expected below.
    const std::vector<float> a = DistinctStereo(kFrames, 0.4f, 0.0f);
    const std::vector<float> b = DistinctStereo(kFrames, 0.3f, 1.7f);
    std::vector<AudioSource*> src =
        LoadSources({AudioClip::FromSamples("a", a), AudioClip::FromSamples("b", b)});
    src[0]->SetVolume(c.a.volume);
    src[0]->SetMute(c.a.mute);
    src[1]->SetVolume(c.b.volume);
    src[1]->SetMute(c.b.mute);
    src[0]->Play();
    src[1]->Play();

    std::vector<float> expected(a.size());
    // For HalfAndMuted this is 0.5 * a + 0 * b: the muted clip adds nothing although its volume is
    // 1.
    for (size_t i = 0; i < a.size(); ++i) expected[i] = c.a.gain() * a[i] + c.b.gain() * b[i];
    EXPECT_TRUE(BuffersNear(audio.mixer().RenderForTest(kFrames), expected));
}

TEST_F(ClockedAudioFixture, MutedSourceStillMovesOnAndIsHeardFromThereWhenUnmuted) {
    const std::vector<float> a = DistinctStereo(44100);
    AudioSource& src = LoadSource(AudioClip::FromSamples("a", a));
    src.SetMute(true);
    src.Play();
    Frames(5, 0.1f);
    EXPECT_TRUE(src.isPlaying());
    src.SetMute(false);
    // Five frames of 0.1 s are 0.5 s, or clip frame 22050, and the factor 2 turns frames into
    // interleaved samples. A source that stood still while muted would be heard from frame 0.
    const std::vector<float> expected(a.begin() + 2 * 22050, a.begin() + 2 * (22050 + kFrames));
    EXPECT_TRUE(BuffersNear(audio.mixer().RenderForTest(kFrames), expected));
}

TEST_F(ClockedAudioFixture, RenderStartsAtTheGameClockPositionAndMovesNothing) {
    const std::vector<float> a = DistinctStereo(44100);
    AudioSource& src = LoadSource(AudioClip::FromSamples("a", a));
    src.Play();
    Frames(3, 0.1f);
    // 0.3 s at 44100 Hz is clip frame 13230.
    const std::vector<float> expected(a.begin() + 2 * 13230, a.begin() + 2 * (13230 + kFrames));
    EXPECT_TRUE(BuffersNear(audio.mixer().RenderForTest(kFrames), expected));
    EXPECT_TRUE(BuffersNear(audio.mixer().RenderForTest(kFrames), expected)) << "rendering again is the same";
    EXPECT_NEAR(src.time(), 0.3f, 1.0f / 44100);
}

TEST_F(ClockedAudioFixture, ShortClipRepeatsWhenLoopingAndFallsSilentOtherwise) {
    constexpr int kClipFrames = 100;
    const std::vector<float> a = DistinctStereo(kClipFrames);
    std::vector<AudioSource*> src =
        LoadSources({AudioClip::FromSamples("a", a), AudioClip::FromSamples("a", a)});
    src[0]->SetLoop(true);
    src[0]->Play();
    std::vector<float> looped(2 * 250);
    // The clip has 200 samples, so sample 200 is the first one again, and 250 frames cover two and
    // a half passes.
    for (size_t i = 0; i < looped.size(); ++i) looped[i] = a[i % a.size()];
    EXPECT_TRUE(BuffersNear(audio.mixer().RenderForTest(250), looped));

    // The first source would loop on and mix into the second, so it has to stop before the
    // one-shot clip is rendered.
    src[0]->Stop();
    src[1]->Play();
    std::vector<float> once(2 * 250, 0.0f);
    // Only the first 100 frames carry sound. The remaining 150 keep the zeros they were filled
    // with.
    std::copy(a.begin(), a.end(), once.begin());
    EXPECT_TRUE(BuffersNear(audio.mixer().RenderForTest(250), once));
}

float Peak(const std::vector<float>& buffer) {
    float peak = 0.0f;
    for (float v : buffer) peak = std::max(peak, std::abs(v));
    return peak;
}

// A loud sum (the engine held over the music and a clip) is turned down under the ceiling, never
// squared off at full scale, whichever sign it has.
TEST_F(ClockedAudioFixture, LoudSumStaysUnderTheCeilingAtEverySample) {
    // Two of these add up to 1.6, and two of the negative ones to -1.4, both beyond full scale.
    // The tones add a pair whose level varies from sample to sample.
    const std::vector<float> loud(2 * kFrames, 0.8f);
    const std::vector<float> loudNegative(2 * kFrames, -0.7f);
    const std::vector<float> tone = DistinctStereo(kFrames, 1.0f);
    std::vector<AudioSource*> src =
        LoadSources({AudioClip::FromSamples("l", loud), AudioClip::FromSamples("l2", loud),
                     AudioClip::FromSamples("n", loudNegative), AudioClip::FromSamples("n2", loudNegative),
                     AudioClip::FromSamples("t", tone), AudioClip::FromSamples("t2", tone)});
    for (std::pair<int, int> pair : {std::pair{0, 1}, std::pair{2, 3}, std::pair{4, 5}}) {
        // Stops all six, so that the pair from the round before does not add to this one.
        for (AudioSource* s : src) s->Stop();
        src[pair.first]->Play();
        src[pair.second]->Play();
        const std::vector<float> out = audio.mixer().RenderForTest(kFrames);
        EXPECT_LE(Peak(out), Mixer::kCeiling) << "pair " << pair.first;
        EXPECT_GT(Peak(out), 0.8f * Mixer::kCeiling) << "turned down, not silenced";
        // -1 dBFS is a peak of about 0.891, so this holds the ceiling to a fixed level whatever
        // the constant says.
        EXPECT_LT(20.0 * std::log10(Peak(out)), -1.0) << "below -1 dBFS";
    }
}

// The limiter only acts on what is too loud: a quiet mix comes out exactly as summed, and after a
// loud moment the gain comes back within the release time instead of staying down.
TEST(MasterLimiter, QuietMixPassesUnchangedAndGainRecoversAfterAPeak) {
    std::vector<float> quiet = DistinctStereo(kFrames, 0.4f);
    const std::vector<float> original = quiet;
    // The last argument is the gain carried in and the result is the gain carried out. Both are
    // exactly 1.0 when nothing had to be turned down, and the buffer must then be equal bit for
    // bit, without a tolerance.
    EXPECT_EQ(Mixer::LimitPeaksForTest(quiet.data(), kFrames, 1.0), 1.0);
    EXPECT_EQ(quiet, original);

    constexpr int kThreeSeconds = 3 * 44100;
    std::vector<float> spike(2 * kThreeSeconds, 0.1f);
    // Both channels of the first frame peak at 2.0, and the three seconds of 0.1 after it give the
    // gain time to recover.
    spike[0] = spike[1] = 2.0f;
    const double after = Mixer::LimitPeaksForTest(spike.data(), kThreeSeconds, 1.0);
    EXPECT_NEAR(spike[0], Mixer::kCeiling, 1e-6f);
    // Sample 2 is the left channel of the very next frame, where the gain has barely begun to
    // rise.
    EXPECT_LT(spike[2], 0.1f) << "held down just after the peak";
    EXPECT_EQ(after, 1.0) << "back to full gain within a few release times";
    EXPECT_NEAR(spike.back(), 0.1f, 1e-6f);
}

TEST(MasterLimiter, NonFiniteSamplesNeverReachTheDevice) {
    std::vector<float> bad = {std::nanf(""), 0.2f, INFINITY, -INFINITY, 0.3f, 0.3f};
    // The six samples are three frames: one with a NaN, one with both infinities and one that is
    // ordinary. The returned gain is checked too, because a non-finite one carried into a later
    // call would spoil good samples there.
    const double gain = Mixer::LimitPeaksForTest(bad.data(), 3, 1.0);
    for (float v : bad) EXPECT_TRUE(std::isfinite(v) && std::abs(v) <= Mixer::kCeiling) << v;
    EXPECT_TRUE(std::isfinite(gain));
}

TEST_F(ClockedAudioFixture, PausedAndStoppedSourcesAddNothing) {
    const std::vector<float> a = DistinctStereo(kFrames);
    std::vector<AudioSource*> src =
        LoadSources({AudioClip::FromSamples("a", a), AudioClip::FromSamples("b", a)});
    src[0]->Play();
    src[0]->Pause();
    src[1]->Play();
    src[1]->Stop();
    EXPECT_TRUE(BuffersNear(audio.mixer().RenderForTest(kFrames), std::vector<float>(2 * kFrames, 0.0f)));
    src[0]->UnPause();
    // No game time has passed since Play, so the source resumes at frame 0 and the whole clip is
    // expected.
    EXPECT_TRUE(BuffersNear(audio.mixer().RenderForTest(kFrames), a));
}

TEST_F(ClockedAudioFixture, ClipSwappedWhilePlayingIsHeardFromTheNextPlay) {
    const std::vector<float> a = DistinctStereo(kFrames, 0.4f, 0.0f);
    const std::vector<float> b = DistinctStereo(kFrames, 0.3f, 2.0f);
    AudioSource& src = LoadSource(AudioClip::FromSamples("a", a));
    src.Play();
    // Replaces the clip member while its old clip is being heard. The running playback must hold
    // on to the old samples by itself, since the source no longer refers to them, and the next
    // Play picks up the new clip.
    src.clip = AudioClip::FromSamples("b", b);
    EXPECT_TRUE(BuffersNear(audio.mixer().RenderForTest(kFrames), a));
    src.Play();
    EXPECT_TRUE(BuffersNear(audio.mixer().RenderForTest(kFrames), b));
}

}  // namespace
