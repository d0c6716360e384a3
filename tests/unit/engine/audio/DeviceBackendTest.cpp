#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "support/AudioTestSupport.h"

using namespace engine;
using audiotest::ClipOfSeconds;
using audiotest::LogCapture;

namespace {

bool DummyDriverRequested() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver && std::strcmp(driver, "dummy") == 0;
}

struct DeviceFixture : ::testing::Test {
    Engine eng;
    AudioSource* src = nullptr;
    void LoadOneSource(double clipSec) {
        eng.scenes().Register("T", [&, clipSec](Scene& s) {
            src = &s.CreateObject("Src").AddComponent<AudioSource>();
            src->clip = ClipOfSeconds(clipSec);
        });
        eng.scenes().LoadSceneNow("T");
    }
    // Runs short frames until the source stops, giving up after about ten seconds of wall time;
    // the game clock keeps step, so this ends on either back end. True when it stopped.
    bool RunUntilStopped(bool* sawItMidway) {
        for (int i = 0; i < 2000; ++i) {
            if (!src->isPlaying()) return true;
            const float t = src->time();
            if (t > 0.0f && t < src->clipLength()) *sawItMidway = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            eng.loop().Frame(0.005f);
        }
        return false;
    }
};

TEST_F(DeviceFixture, SourcePlaysThroughTheDeviceAndEnds) {
    AudioSystem audio(eng, AudioSystem::Backend::Device, "");
    if (DummyDriverRequested()) {
        EXPECT_EQ(audio.mixer().backend(), Mixer::Backend::Device) << "SDL's dummy driver always opens";
    }
    LoadOneSource(0.5);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    bool sawItMidway = false;
    EXPECT_TRUE(RunUntilStopped(&sawItMidway));
    EXPECT_TRUE(sawItMidway) << "the position moved on while it played";
    EXPECT_EQ(src->time(), 0.0f);
}

TEST_F(DeviceFixture, LoopingSourceKeepsGoingUntilStoppedAndTeardownWhilePlayingIsClean) {
    auto audio = std::make_unique<AudioSystem>(eng, AudioSystem::Backend::Device, "");
    LoadOneSource(0.05);
    src->SetLoop(true);
    src->SetVolume(0.5f);
    src->Play();
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        eng.loop().Frame(0.005f);
        ASSERT_TRUE(src->isPlaying());
        ASSERT_LT(src->time(), 0.05f);
    }
    audio.reset();  // closes the device while the callback is busy with the source
    EXPECT_FALSE(src->isPlaying());
}

// The driver named in the hint does not exist, as on a machine with no sound at all.
class NoSoundDriver {
public:
    NoSoundDriver() { SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no_such_driver", SDL_HINT_OVERRIDE); }
    ~NoSoundDriver() { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }
};

TEST_F(DeviceFixture, NoDeviceFallsBackToTheClockWithOneWarning) {
    LogCapture log;
    NoSoundDriver noDriver;
    AudioSystem audio(eng, AudioSystem::Backend::Device, "");
    EXPECT_EQ(audio.mixer().backend(), Mixer::Backend::Silent);
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_EQ(log.CountWith({"sound device"}), 1u);

    LoadOneSource(1.0);
    src->Play();
    for (int i = 0; i < 9; ++i) eng.loop().Frame(0.1f);
    EXPECT_TRUE(src->isPlaying());
    eng.loop().Frame(0.1f);
    EXPECT_FALSE(src->isPlaying()) << "the game clock runs it now";
}

}  // namespace
