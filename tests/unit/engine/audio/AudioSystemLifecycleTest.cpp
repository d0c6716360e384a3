/*
 * Pins down how audio sources and the audio system find each other and part again, in whichever
 * order they come and go. The fixture holds an engine but no AudioSystem, so each test decides
 * whether and when one exists relative to the scene. Registration is read from the mixer's
 * sourceCount, and playback is moved on by running frames of the engine loop with the silent back
 * end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "support/AudioTestSupport.h"

using namespace engine;
using audiotest::ClipOfSeconds;
using audiotest::LogCapture;

namespace {

struct LifecycleFixture : ::testing::Test {
    Engine eng;
    AudioSource* src = nullptr;
    // The builder runs inside LoadSceneNow, so src is null before this call and usable right after
    // it. The scene owns the component; src merely points at it.
    void LoadOneSource() {
        eng.scenes().Register("T", [&](Scene& s) {
            src = &s.CreateObject("Src").AddComponent<AudioSource>();
            src->clip = ClipOfSeconds(1.0);
        });
        eng.scenes().LoadSceneNow("T");
    }
};

TEST_F(LifecycleFixture, SourceJoinsOnEnableLeavesOnDisableAndOnDestroy) {
    AudioSystem audio(eng, AudioSystem::Backend::Silent, "");
    LoadOneSource();
    EXPECT_EQ(audio.mixer().sourceCount(), 1u);
    src->SetEnabled(false);
    EXPECT_EQ(audio.mixer().sourceCount(), 0u);
    src->SetEnabled(true);
    EXPECT_EQ(audio.mixer().sourceCount(), 1u);
    src->SetEnabled(true);
    EXPECT_EQ(audio.mixer().sourceCount(), 1u) << "enabling twice registers once";

    src->Play();
    // The count is read after one more frame, so removal may wait until then. From here on src
    // must not be used.
    eng.scenes().Destroy(src->sceneObject());
    eng.loop().Frame(0.1f);
    EXPECT_EQ(audio.mixer().sourceCount(), 0u);
    EXPECT_TRUE(audio.mixer().RenderForTest(8) == std::vector<float>(16, 0.0f));
}

TEST_F(LifecycleFixture, ServicesLiveExactlyAsLongAsTheAudioSystem) {
    EXPECT_EQ(Mixer::Current(), nullptr);
    {
        AudioSystem audio(eng, AudioSystem::Backend::Silent, "");
        EXPECT_EQ(Mixer::Current(), &audio.mixer());
        EXPECT_EQ(AudioLibrary::Current(), &audio.library());
    }
    EXPECT_EQ(Mixer::Current(), nullptr);
    EXPECT_EQ(AudioLibrary::Current(), nullptr);
}

TEST_F(LifecycleFixture, AudioSystemGoingFirstSilencesSourcesAndTheSceneStillEndsCleanly) {
    // Held by pointer so that the system can end in the middle of the test, before the engine it
    // was given.
    auto audio = std::make_unique<AudioSystem>(eng, AudioSystem::Backend::Silent, "");
    LoadOneSource();
    src->SetLoop(true);
    src->Play();
    eng.loop().Frame(0.1f);
    audio.reset();
    EXPECT_FALSE(src->isPlaying());
    eng.loop().Frame(0.1f);  // the clock hook must be gone with its mixer
    // Switching the object off and on takes the source through disable and enable while no mixer
    // exists to leave or join.
    src->sceneObject().SetActive(false);
    src->sceneObject().SetActive(true);
    // The engine's teardown then disables and destroys the source with no mixer around.
}

TEST_F(LifecycleFixture, AudioSystemMadeAfterTheSceneTakesItsEnabledSources) {
    LoadOneSource();
    AudioSystem audio(eng, AudioSystem::Backend::Silent, "");
    EXPECT_EQ(audio.mixer().sourceCount(), 1u);
    src->Play();
    // 0.5 s is exact in binary, so two such frames add up to exactly the clip's one second:
    // playing after the first, ended after the second.
    eng.loop().Frame(0.5f);
    EXPECT_TRUE(src->isPlaying());
    eng.loop().Frame(0.5f);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(LifecycleFixture, PlayWithoutAnyMixerIsLoggedOnceAndDoesNothing) {
    LogCapture log;
    LoadOneSource();
    for (int i = 0; i < 3; ++i) src->Play();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(log.CountWith({"Src", "mixer"}), 1u);
}

// Plays a source of another object from its own Awake, before that object has been enabled.
class EarlyPlayer : public Component {
public:
    AudioSource* target = nullptr;
    void Awake() override { target->Play(); }
};

TEST_F(LifecycleFixture, SourcePlayedFromAnEarlierObjectsAwakePlays) {
    AudioSystem audio(eng, AudioSystem::Backend::Silent, "");
    eng.scenes().Register("T", [&](Scene& s) {
        // Starter is created first, so its Awake runs while Music is not yet enabled. That Play
        // must still work, and the later enable must not register the source a second time, hence
        // the count of one below.
        auto& starter = s.CreateObject("Starter").AddComponent<EarlyPlayer>();
        src = &s.CreateObject("Music").AddComponent<AudioSource>();
        src->clip = ClipOfSeconds(1.0);
        starter.target = src;
    });
    eng.scenes().LoadSceneNow("T");
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(audio.mixer().sourceCount(), 1u);
    src->sceneObject().SetActive(false);
    EXPECT_EQ(audio.mixer().sourceCount(), 0u) << "OnEnable and OnDisable still pair up";
}

TEST_F(LifecycleFixture, PlayInsideTheSceneBuilderIsLoggedAndPlayOnAwakeIsTheWay) {
    AudioSystem audio(eng, AudioSystem::Backend::Silent, "");
    LogCapture log;
    eng.scenes().Register("T", [&](Scene& s) {
        src = &s.CreateObject("Src").AddComponent<AudioSource>();
        src->clip = ClipOfSeconds(1.0);
        // The scene is still being built here, so Play is refused, and the warning names both the
        // object and the playOnAwake flag to use instead.
        src->Play();
    });
    eng.scenes().LoadSceneNow("T");
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(log.CountWith({"Src", "playOnAwake"}), 1u);
}

}  // namespace
