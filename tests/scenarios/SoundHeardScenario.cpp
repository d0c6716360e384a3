// Sound that must still be heard after a fade is cut short: a fade belongs to the moment it was
// started for, and a later action (the next clip, a replay, sound switched on again) must not be
// undone by it. Played on the real scenes, headless on the simulated clock; "heard" is read from
// the mixer's own output, as the sound device would get it.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/video/VideoPlayer.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

// -60 dBFS: every sound the game plays is far above this while it plays.
constexpr float kHeardFloor = 0.001f;

struct SoundHeard : scenario::Session {
    engine::Mixer& mixer() { return *game->engine().GetService<engine::Mixer>(); }
    // The loudest sample of the next `seconds` of the mix.
    float Peak(double seconds = 0.3) {
        const std::vector<float> out = mixer().RenderForTest(static_cast<int>(seconds * 44100));
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::abs(v));
        return peak;
    }
    bool Until(const std::function<bool()>& done, double maxSec) {
        for (int i = 0; i < static_cast<int>(maxSec / kDt); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    bool Shown(const std::string& path) {
        engine::SceneObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    engine::VideoPlayer& Player() { return Comp<engine::VideoPlayer>("VideoPlayerNow"); }
    engine::AudioSource& Source(const std::string& path) { return Comp<engine::AudioSource>(path); }
    // Heard at full volume: the source plays unmuted at 1 and the mix carries it.
    void ExpectHeard(const std::string& path, const std::string& when) {
        engine::AudioSource& s = Source(path);
        EXPECT_TRUE(s.isPlaying()) << path << " " << when << "\n" << mixer().Describe();
        EXPECT_FLOAT_EQ(s.volume(), 1.0f) << path << " " << when;
        EXPECT_GT(Peak(), kHeardFloor) << path << " " << when << "\n" << mixer().Describe();
    }
};

// The lecture's pause fades the sound out over a tenth of a second and then pauses. Tapped in the
// last moments of a clip, the fade outlives that clip: the next clip starts, as after every
// clip's end, and must be heard. Replay tapped while the fade runs starts over, heard as well.
TEST_F(SoundHeard, APauseFadeCutShortByTheNextClipOrAReplayLeavesTheLectureHeard) {
    struct Case {
        const char* name;
        bool atClipEnd;  // tap the picture just before the first clip ends, else replay at once
    };
    for (const Case c : {Case{"pause tapped as the clip ends", true}, Case{"replay during the pause fade", false}}) {
        SCOPED_TRACE(c.name);
        Launch("PlayVideo", "1_1", {1280, 720}, R"({"language": "english"})");
        ASSERT_TRUE(Until([&] { return Player().isPlaying() && Player().length() > 1; }, 5));
        if (c.atClipEnd) {
            const double end = Player().length();
            ASSERT_TRUE(Until([&] { return Player().time() >= end - 0.05; }, end + 1));
            Tap("Canvas/ClickTransparency");
            ASSERT_TRUE(Until([&] { return Player().clip() && Player().clip()->name != "1_1_1"; }, 1));
        } else {
            Seconds(3);
            Tap("Canvas/ClickTransparency");
            ASSERT_TRUE(Shown("Canvas/VideoButtons/ClickReplay"));
            Tap("Canvas/VideoButtons/ClickReplay");
        }
        Seconds(1);
        EXPECT_TRUE(Player().isPlaying());
        EXPECT_FLOAT_EQ(Player().GetDirectAudioVolume(0), 1.0f);
        ExpectHeard("VideoPlayerNow", "a second later");
    }
}

// Sound off fades the menu music out over a tenth of a second; sound on again before that fade
// is over keeps the music playing.
TEST_F(SoundHeard, SoundOnDuringTheSoundOffFadeKeepsTheMenuMusic) {
    Launch("MainMenu", "free_parking", {1280, 720}, R"({"first_start": "false"})");
    Frames(2);
    Tap("Canvas/MainMenu/PerformOption");
    Tap("Canvas/OptionMenu/ClickSoundOff");
    Tap("Canvas/OptionMenu/ClickSoundOn");
    Seconds(0.5);
    EXPECT_FALSE(Source("Audio/MainMusicAudio").mute());
    ExpectHeard("Audio/MainMusicAudio", "after sound on");
}

// The game-over panel fades the free drive's music and the crash sound out; a replay tapped
// before that fade is over ends it with the panel. The music then starts again, and the next
// crash sounds, at full volume, not at wherever the fade was cut.
TEST_F(SoundHeard, AReplayTappedWhileTheCrashPanelFadesRestartsTheSoundsAtFullVolume) {
    Launch("PlayCar", "free_parking", {1280, 720}, R"({"first_start": "false"})");
    Seconds(1);
    ExpectHeard("BackGroudAudio", "at the start");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt + 1));
        ShiftToDrive();
        const engine::Vec2 pedal = Centre("Canvas/PedalAccel");
        game->input().FingerDown(45, pedal);
        const bool crashed = Until([&] { return dm().isGameOver; }, 30);
        game->input().FingerUp(45, pedal);
        ASSERT_TRUE(crashed) << "the car never hit anything";
        Frames(1);
        EXPECT_FLOAT_EQ(Source("CrachAudio").volume(), 1.0f) << "the crash sound starts";
        ASSERT_TRUE(Until([&] { return Shown("Canvas/GameOverPannel/ClickReplayButton"); }, 5));
        Frames(6);  // a tenth of a second into the panel's fade
        ASSERT_LT(Source("BackGroudAudio").volume(), 1.0f) << "the panel's fade is running";
        Tap("Canvas/GameOverPannel/ClickReplayButton");
        Seconds(0.5);
        ASSERT_FALSE(dm().isGameOver);
        ExpectHeard("BackGroudAudio", "after the replay");
    }
}

}  // namespace

namespace {

// With sound off every sound of a scene is silent, also those on objects that are shown only
// later (the final target's cue, the crash): the mute is the scene's, not only its first objects'.
TEST_F(SoundHeard, WithSoundOffADriveToItsClearIsSilentThroughout) {
    Launch("PlayCar", "1_1", {1280, 720}, R"({"first_start": "false", "sound_mute": "true"})", /*autopilot=*/true);
    float loudest = 0;
    std::string when;
    const bool cleared = Until(
        [&] {
            const float p = Peak(kDt);
            if (p > loudest) {
                loudest = p;
                when = mixer().Describe();
            }
            return dm().clearStage;
        },
        60);
    ASSERT_TRUE(cleared);
    Seconds(1);
    EXPECT_EQ(loudest, 0.0f) << when;
}

}  // namespace
