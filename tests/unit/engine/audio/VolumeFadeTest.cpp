// The one sound fade of the game: a ramp on the game clock, its end, and its owner's life.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/VolumeFade.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

using namespace engine;

namespace {

TEST(VolumeFade, RampIsLinearAndHeldAtItsEnds) {
    struct Case {
        VolumeFade fade;
        float elapsedSec;
        float volume;
    };
    const Case cases[] = {
        {{1, 0, 0.6f}, 0, 1},     {{1, 0, 0.6f}, 0.3f, 0.5f}, {{1, 0, 0.6f}, 0.6f, 0},
        {{1, 0, 0.6f}, 2, 0},     {{0, 1, 0.1f}, 0.025f, 0.25f}, {{0, 1, 0.1f}, -1, 0},
        {{0.5f, 0.5f, 1}, 0.5f, 0.5f}, {{1, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.fade.At(c.elapsedSec), c.volume, 1e-6) << c.elapsedSec;
}

struct Owner : Component {};

struct FadeFixture : ::testing::Test {
    Engine eng;
    SceneObject* owner = nullptr;
    AudioSource* music = nullptr;
    AudioSource* idle = nullptr;
    SceneObject* idleObject = nullptr;
    int ended = 0;

    void SetUp() override {
        eng.scenes().Register("S", [&](Scene& s) {
            owner = &s.CreateObject("Owner");
            owner->AddComponent<Owner>();
            music = &s.CreateObject("Music").AddComponent<AudioSource>();
            idleObject = &s.CreateObject("Idle");
            idle = &idleObject->AddComponent<AudioSource>();
        });
        eng.scenes().LoadSceneNow("S");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.loop().Frame(1.0f / 60);
    }
    void Start(FrameTask task) { owner->GetComponent<Owner>()->StartTask(std::move(task)); }
};

// The first step at once, one a frame after; at the end the sources are stopped at their start
// volume and the end runs once, in the frame after the ramp's time has passed.
TEST_F(FadeFixture, FadeOutStepsEachFrameThenStopsAndRestores) {
    music->SetVolume(1);
    music->Play();
    Frames(1);  // a frame time to step by, as in any scene
    Start(FadeOutAndStop({music, idle}, 0.6f, [&] { ++ended; }));
    EXPECT_NEAR(music->volume(), 1 - (1.0f / 60) / 0.6f, 1e-4);
    EXPECT_NEAR(idle->volume(), music->volume(), 1e-6);
    Frames(17);
    EXPECT_NEAR(music->volume(), 0.5f, 1e-3);
    Frames(16);
    EXPECT_EQ(ended, 0);
    EXPECT_GT(music->volume(), 0);
    Frames(3);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(music->volume(), 1);
    EXPECT_FALSE(music->isPlaying());
    Frames(5);
    EXPECT_EQ(ended, 1);
}

// A fade belongs to its owner: deactivating it ends the fade where it stands, without its end.
TEST_F(FadeFixture, EndsWithItsOwnerWithoutItsEnd) {
    Start(FadeOutAndStop({music}, 0.4f, [&] { ++ended; }));
    Frames(5);
    const float at = music->volume();
    owner->SetActive(false);
    Frames(40);
    EXPECT_EQ(ended, 0);
    EXPECT_FLOAT_EQ(music->volume(), at);
}

// A source that goes during the fade is left alone; the others fade on and the end runs.
TEST_F(FadeFixture, ASourceThatGoesIsLeftOut) {
    Start(FadeVolume({VolumeOf(music), VolumeOf(idle)}, {0, 1, 0.1f}, [&] { ++ended; }));
    Frames(2);
    eng.scenes().Destroy(*idleObject);
    Frames(10);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(music->volume(), 1);
}

}  // namespace
