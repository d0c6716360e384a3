/*
 * Exercises the lookup of clips by name: a clip is read from a .wav file in the library's folder,
 * shared while someone holds it, and read again once it has been let go, while clips added from
 * code stay. Tests that need a file write it into a temporary folder and then ask for it without
 * the extension. Failed loads come back as null, and captured warnings show how often the disk was
 * complained about.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "support/AudioTestSupport.h"

using namespace engine;
using audiotest::LogCapture;
using audiotest::TempDir;
using audiotest::WavBytes;
using audiotest::WriteBytes;

namespace {

struct LibraryFixture : ::testing::Test {
    // Members are built in this order and destroyed in reverse: audio needs both the folder path
    // and the engine, so it has to come last and go first.
    TempDir dir;
    Engine eng;
    AudioSystem audio{eng, AudioSystem::Backend::Silent, dir.str()};
};

TEST_F(LibraryFixture, LoadsAClipOnceByNameFromItsFolder) {
    // 2 * 4410 interleaved samples over two channels make 4410 frames, a tenth of a second at
    // 44100 Hz.
    WriteBytes(dir / "engine_idle.wav", WavBytes(44100, 2, 16, std::vector<int>(2 * 4410, 100)));
    AudioLibrary* library = AudioLibrary::Current();
    ASSERT_EQ(library, &audio.library());

    auto first = library->Get("engine_idle");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "engine_idle");
    EXPECT_EQ(first->frames(), 4410);
    // Gone from disk: a second Get must not go back to it.
    std::filesystem::remove(dir / "engine_idle.wav");
    EXPECT_EQ(library->Get("engine_idle"), first);
}

// Music is megabytes of samples: once no scene holds a sound the library lets it go, and a later
// scene gets it read afresh. A sound made in code has no file and stays.
TEST_F(LibraryFixture, ASoundNoSceneHoldsIsLetGoAndReadAgainWhenAsked) {
    WriteBytes(dir / "bgm_drive.wav", WavBytes(44100, 2, 16, std::vector<int>(2 * 4410, 100)));
    auto held = audio.library().Get("bgm_drive");
    ASSERT_NE(held, nullptr);
    // A weak pointer sees whether the clip is alive without keeping it alive, so after the reset a
    // strong reference inside the library would be the one thing left to stop it from expiring.
    const std::weak_ptr<AudioClip> watch = held;
    held.reset();
    EXPECT_TRUE(watch.expired()) << "the library still holds a sound nothing plays";
    auto again = audio.library().Get("bgm_drive");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->frames(), 4410);

    // The clip is handed over as a temporary, so once this line ends the library's own reference
    // has to keep it alive.
    audio.library().Add(AudioClip::FromSamples("beep", std::vector<float>(200, 0.2f)));
    const std::weak_ptr<AudioClip> beep = audio.library().Get("beep");
    EXPECT_FALSE(beep.expired());
    EXPECT_NE(audio.library().Get("beep"), nullptr);
}

TEST_F(LibraryFixture, MissingOrDamagedClipIsNullAndLoggedOnce) {
    // Unlike the missing name, this file can be opened, so the failure comes from its contents.
    WriteBytes(dir / "broken.wav", "RIFF....WAVEjunk");
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio.library().Get("no_such_sound"), nullptr);
        EXPECT_EQ(audio.library().Get("broken"), nullptr);
    }
    EXPECT_EQ(log.CountWith({(dir / "no_such_sound.wav")}), 1u);
    EXPECT_EQ(log.CountWith({(dir / "broken.wav")}), 1u);
    EXPECT_EQ(log.warnings().size(), 2u);
}

TEST_F(LibraryFixture, GeneratedClipIsFoundByItsName) {
    LogCapture log;
    auto beep = AudioClip::FromSamples("beep", std::vector<float>(200, 0.2f));
    audio.library().Add(beep);
    EXPECT_EQ(audio.library().Get("beep"), beep);
    EXPECT_TRUE(log.warnings().empty()) << "nothing was read from disk";
}

TEST_F(LibraryFixture, SourceGivenAMissingClipStaysSilent) {
    LogCapture log;
    AudioSource* src = nullptr;
    eng.scenes().Register("T", [&](Scene& s) {
        src = &s.CreateObject("Horn").AddComponent<AudioSource>();
        // Get yields null here and logs the missing file. The play on awake and the explicit Play
        // below must both cope with that null and add no warning.
        src->clip = AudioLibrary::Current()->Get("horn");
        src->playOnAwake = true;
    });
    eng.scenes().LoadSceneNow("T");
    src->Play();
    eng.loop().Frame(0.1f);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(log.warnings().size(), 1u) << "the missing file, once";
}

}  // namespace
