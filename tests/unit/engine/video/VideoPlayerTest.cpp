#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFolder.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr double kClipSec = 2.0;
constexpr double kPictureSec = 1.0 / 30;

// The frame number a picture of the test clip shows: its grey level is 16 + 3 n in luma, which
// comes out as about 3.49 n in red, green and blue.
int FrameNumberOf(const VideoPlayer& p) {
    const Renderer::PixelImage img = p.picture();
    if (!img.pixels) return -1;
    const auto* row = reinterpret_cast<const uint32_t*>(img.pixels + static_cast<ptrdiff_t>(img.height / 2) * img.pitch);
    const uint32_t mid = row[img.width / 2];
    const double red = static_cast<double>((mid >> 16) & 0xff);
    return static_cast<int>(std::lround(red * 219.0 / 255.0 / 3.0));
}

// An engine with the silent, game-clocked mixer, and one object holding an AudioSource and a
// VideoPlayer that sends its sound through it, as the lecture scene has them.
struct PlayerFixture : ::testing::Test {
    Engine eng;
    AudioSystem audio{eng, AudioSystem::Backend::Silent, "/nonexistent/audio"};
    VideoPlayer* player = nullptr;
    AudioSource* sound = nullptr;
    int ends = 0;
    std::vector<double> endTimes;
    testsupport::LogCapture log;
    std::filesystem::path dir;

    void SetUp() override { dir = testsupport::FreshTestFolder("ds_video"); }
    void TearDown() override { testsupport::RemoveTestFolder(dir); }

    void Load(const std::string& path, const std::string& name = "small") {
        eng.scenes().Register("T", [&](Scene& s) {
            SceneObject& o = s.CreateObject("VideoPlayerNow");
            sound = &o.AddComponent<AudioSource>();
            player = &o.AddComponent<VideoPlayer>();
            player->playOnAwake = false;
            player->SetClip(std::make_shared<VideoClip>(VideoClip{name, path}));
            player->AddLoopPointReachedHandler([this](VideoPlayer&) {
                ++ends;
                endTimes.push_back(Time::timeAsDouble());
            });
        });
        ASSERT_TRUE(eng.scenes().LoadSceneNow("T"));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.loop().Frame(kDt);
    }
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string p = (dir / name).string();
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
};

// Played through at 60 frames a second: the position follows the game clock, each frame shows
// the picture of its time, the sound runs alongside, and the end comes once, at 2 s.
TEST_F(PlayerFixture, PlaysInStepWithTheGameClockAndEndsOnce) {
    Load(DS_SMALL_CLIP);
    player->Play();
    ASSERT_TRUE(player->isPrepared());
    EXPECT_NEAR(player->length(), kClipSec, 0.03);
    EXPECT_TRUE(player->isPlaying());
    const double t0 = Time::timeAsDouble();
    int frames = 0;
    while (ends == 0 && frames < 200) {
        Frames(1);
        ++frames;
        const double elapsed = Time::timeAsDouble() - t0;
        if (ends) break;
        ASSERT_NEAR(player->time(), elapsed, 1e-6) << "frame " << frames;
        // The picture on show is the last one due: not ahead of the clock, not a frame behind.
        ASSERT_LE(player->pictureTimeSec(), player->time() + 1e-6) << "frame " << frames;
        ASSERT_GT(player->pictureTimeSec(), player->time() - kPictureSec - 1e-6) << "frame " << frames;
        ASSERT_EQ(FrameNumberOf(*player), std::lround(player->pictureTimeSec() * 30)) << "frame " << frames;
        ASSERT_TRUE(sound->isPlaying());
        ASSERT_NEAR(sound->time(), player->time(), 2.0 / 44100) << "frame " << frames;
    }
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(endTimes[0] - t0, player->length(), kDt + 1e-6);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->time(), player->length());
    EXPECT_FALSE(sound->isPlaying());
    Frames(60);
    EXPECT_EQ(ends, 1) << "one end per play-through";
    EXPECT_TRUE(log.warnings().empty());

    // Played again, it starts over and ends once more.
    player->Play();
    Frames(1);
    EXPECT_NEAR(player->time(), kDt, 1e-6);
    EXPECT_EQ(FrameNumberOf(*player), 0);
    Frames(130);
    EXPECT_EQ(ends, 2);
}

// Paused for a second: neither the position nor the sound moves; after resuming both go on from
// where they stopped, with nothing lost or gained.
TEST_F(PlayerFixture, PauseAndResumeKeepPictureAndSoundTogetherWithoutDrift) {
    Load(DS_SMALL_CLIP);
    player->Play();
    Frames(30);
    EXPECT_NEAR(player->time(), 0.5, 1e-6);
    player->Pause();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(player->isPaused());
    const double pausedAt = player->time();
    const float soundAt = sound->time();
    Frames(60);
    EXPECT_DOUBLE_EQ(player->time(), pausedAt);
    EXPECT_FLOAT_EQ(sound->time(), soundAt);
    EXPECT_EQ(FrameNumberOf(*player), 15);
    player->Play();
    Frames(30);
    EXPECT_NEAR(player->time(), 1.0, 1e-6);
    EXPECT_NEAR(sound->time(), 1.0, 2.0 / 44100);
    EXPECT_EQ(FrameNumberOf(*player), 30);
    Frames(60);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(log.warnings().empty());
}

struct SeekCase {
    const char* name;
    double playFirstSec;  // played this long before the seek
    bool paused;          // the seek happens while paused
    double to;
    int expectedFrame;
};

void PrintTo(const SeekCase& c, std::ostream* os) {
    *os << c.name;
}

class Seek : public PlayerFixture, public ::testing::WithParamInterface<SeekCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, Seek,
                         ::testing::Values(SeekCase{"BackToZeroWhilePlaying", 1.2, false, 0.0, 0},
                                           SeekCase{"BackToZeroWhilePaused", 1.2, true, 0.0, 0},
                                           SeekCase{"ForwardWhilePaused", 0.3, true, 1.5, 45},
                                           SeekCase{"BetweenTwoPictures", 0.0, true, 1.01, 30},
                                           SeekCase{"PastTheEndIsTheEnd", 0.5, true, 7.0, 59}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(Seek, ShowsThePictureOfTheNewPositionAndPlaysOnFromThere) {
    const SeekCase& c = GetParam();
    Load(DS_SMALL_CLIP);
    player->Play();
    Frames(static_cast<int>(std::lround(c.playFirstSec * 60)));
    if (c.paused) player->Pause();
    player->SetTime(c.to);
    EXPECT_DOUBLE_EQ(player->time(), std::min(c.to, player->length()));
    Frames(1);
    if (c.paused) {
        EXPECT_EQ(FrameNumberOf(*player), c.expectedFrame);
        player->Play();
    }
    Frames(1);
    const double expectedTime =
        std::min(player->length(), std::min(c.to, player->length()) + (c.paused ? kDt : 2 * kDt));
    if (ends == 0) {
        EXPECT_NEAR(player->time(), expectedTime, 1e-6);
        EXPECT_EQ(FrameNumberOf(*player), std::lround(std::floor(expectedTime * 30 + 1e-6)));
        EXPECT_NEAR(sound->time(), player->time(), 2.0 / 44100);
    }
    Frames(150);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(log.warnings().empty());
}

struct BrokenCase {
    const char* name;
    const char* bytes;  // null: the file does not exist; FILE:<path> a file of tests/damaged
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class Broken : public PlayerFixture, public ::testing::WithParamInterface<BrokenCase> {};

INSTANTIATE_TEST_SUITE_P(Files, Broken,
                         ::testing::Values(BrokenCase{"Missing", nullptr}, BrokenCase{"Empty", ""},
                                           BrokenCase{"Text", "this is not a video\n"},
                                           BrokenCase{"TruncatedMp4", "TRUNCATE"},
                                           BrokenCase{"EveryPictureDamaged", "FILE:video/damaged_pictures.mp4"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One log line, length 0, and the end at once: a scene waiting for the clip goes on.
TEST_P(Broken, PlaysAsAnEmptyClipThatEndsAtOnce) {
    const BrokenCase& c = GetParam();
    std::string path = (dir / "missing.mp4").string();
    if (c.bytes && std::string(c.bytes) == "TRUNCATE") {
        std::ifstream in(DS_SMALL_CLIP, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), {});
        path = WriteFile("cut.mp4", all.substr(0, 900));
    } else if (c.bytes && std::string(c.bytes).starts_with("FILE:")) {
        path = std::string(DS_SOURCE_DIR) + "/tests/damaged/" + (c.bytes + 5);
    } else if (c.bytes) {
        path = WriteFile("bad.mp4", c.bytes);
    }
    Load(path, "broken");
    player->Play();
    Frames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->length(), 0);
    EXPECT_DOUBLE_EQ(player->time(), 0);
    Frames(10);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(log.CountWith("video broken"), 1u) << ::testing::PrintToString(log.warnings());
}

// Streams past the limits are refused before anything is decoded.
TEST_F(PlayerFixture, RefusesStreamsBeyondItsLimitsWithOneLine) {
    struct LimitCase {
        const char* name;
        VideoLimits limits;
        const char* says;
    };
    VideoLimits narrow;
    narrow.maxWidth = 100;
    VideoLimits shortOnly;
    shortOnly.maxDurationSec = 1;
    VideoLimits slow;
    slow.maxFrameRate = 25;
    for (const LimitCase& c :
         {LimitCase{"width", narrow, "160x64"}, LimitCase{"duration", shortOnly, "lasts"},
          LimitCase{"rate", slow, "frame rate"}}) {
        SCOPED_TRACE(c.name);
        log.Clear();
        VideoDecoder d(DS_SMALL_CLIP, "big", c.limits);
        ASSERT_TRUE(d.WaitUntilOpen(10));
        EXPECT_EQ(d.state(), VideoDecoder::State::Failed);
        EXPECT_EQ(log.CountWith({"video big", c.says}), 1u) << ::testing::PrintToString(log.warnings());
    }
}

// The track's volume is the sound's volume in the mix.
TEST_F(PlayerFixture, TrackZeroVolumeScalesTheSoundInTheMix) {
    Load(DS_SMALL_CLIP);
    player->Play();
    Frames(6);
    auto peak = [this] {
        float p = 0;
        for (float s : audio.mixer().RenderForTest(2048)) p = std::max(p, std::abs(s));
        return p;
    };
    const float full = peak();
    ASSERT_GT(full, 0.05f);
    player->SetDirectAudioVolume(0, 0.25f);
    EXPECT_FLOAT_EQ(player->GetDirectAudioVolume(0), 0.25f);
    EXPECT_FLOAT_EQ(sound->volume(), 0.25f);
    EXPECT_NEAR(peak(), full * 0.25f, full * 0.02f);
    player->SetDirectAudioVolume(1, 0.5f);
    EXPECT_EQ(log.CountWith("only audio track 0"), 1u);
    EXPECT_FLOAT_EQ(sound->volume(), 0.25f);
}

// A clip swapped for another starts over with the new one; its end is its own.
TEST_F(PlayerFixture, ANewClipReplacesTheOldOneAndEndsOnItsOwn) {
    Load(DS_SMALL_CLIP);
    player->Play();
    Frames(90);
    player->SetClip(std::make_shared<VideoClip>(VideoClip{"again", DS_SMALL_CLIP}));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->time(), 0);
    player->Play();
    Frames(60);
    EXPECT_EQ(ends, 0);
    EXPECT_NEAR(player->time(), 1.0, 1e-6);
    Frames(61);
    EXPECT_EQ(ends, 1);
}

// Destroyed mid-clip, with the decoder working ahead: the worker stops and nothing runs after.
TEST_F(PlayerFixture, SceneUnloadedMidClipStopsTheDecoder) {
    Load(DS_SMALL_CLIP);
    player->Play();
    Frames(10);
    eng.scenes().UnloadAll();
    Frames(5);
    EXPECT_EQ(ends, 0);
}

}  // namespace
