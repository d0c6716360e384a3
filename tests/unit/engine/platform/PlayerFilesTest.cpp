/*
 * Checks that one preference path fixes where the companion files lie, that Owner maps an
 * arbitrary path back to the file it belongs to, and that a lock built from the same PlayerFiles
 * admits one holder at a time. The tests about links and ownership build real files in a TempDir,
 * since links can only be followed on disk. The lock test relies on scopes: a lock is released
 * when it is destroyed, so the checks that its file is gone stand after the closing brace.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/PlayerFiles.h"
#include "engine/platform/PlayerFilesLock.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerFiles;
using Kind = PlayerFiles::Kind;
using testsupport::TempDir;
using testsupport::WriteBytes;

TEST(PlayerFiles, EveryFileLiesBesideThePreferencesAndNoneIsThem) {
    struct Case {
        const char* prefs;
        const char* progress;
        const char* settings;
        const char* consent;
        const char* lock;
    };
    // Only the last extension gives way: /a/prefs.json becomes /a/prefs.progress.json, and a name
    // without one, /a/b, simply gains the ending. The lock keeps the full name and appends .lock,
    // while the consent record has a fixed name in the same folder. The last case shows that
    // preferences named like a progress file still get a different progress path.
    for (const Case& c :
         {Case{"/a/prefs.json", "/a/prefs.progress.json", "/a/prefs.settings.json", "/a/consent.json",
               "/a/prefs.json.lock"},
          Case{"/a/b", "/a/b.progress.json", "/a/b.settings.json", "/a/consent.json", "/a/b.lock"},
          Case{"x.json", "x.progress.json", "x.settings.json", "consent.json", "x.json.lock"},
          Case{"/a/prefs.progress.json", "/a/prefs.progress.progress.json", "/a/prefs.progress.settings.json",
               "/a/consent.json", "/a/prefs.progress.json.lock"}}) {
        const PlayerFiles files(c.prefs);
        EXPECT_EQ(files.path(Kind::Preferences), c.prefs);
        EXPECT_EQ(files.path(Kind::Progress), c.progress) << c.prefs;
        EXPECT_EQ(files.path(Kind::LearningSettings), c.settings) << c.prefs;
        EXPECT_EQ(files.path(Kind::Consent), c.consent) << c.prefs;
        EXPECT_EQ(files.path(Kind::Lock), c.lock) << c.prefs;
    }
}

TEST(PlayerFiles, BesideADeviceNothingIsKeptOnDisk) {
    const PlayerFiles files("/dev/null");
    EXPECT_EQ(files.path(Kind::Preferences), "/dev/null");
    // An empty path means the file is not kept; a name built the usual way would land in /dev.
    for (Kind kind : {Kind::Progress, Kind::LearningSettings, Kind::Consent, Kind::Lock})
        EXPECT_EQ(files.path(kind), "") << PlayerFiles::Describe(kind);
}

TEST(PlayerFiles, ALinkedPreferenceFileKeepsItsCompanionsBesideItsTarget) {
    TempDir dir;
    fs::create_directories(dir.path() / "real");
    WriteBytes(dir.path() / "real/prefs.json", "{}");
    // Link and target differ in both folder and name, so a companion derived from the link would
    // show up as link.progress.json in the wrong folder.
    fs::create_symlink(dir.path() / "real/prefs.json", dir.path() / "link.json");
    const PlayerFiles files(dir / "link.json");
    EXPECT_EQ(files.givenPreferences(), dir / "link.json");
    EXPECT_EQ(files.path(Kind::Preferences), dir / "real/prefs.json");
    EXPECT_EQ(files.path(Kind::Progress), dir / "real/prefs.progress.json");
    EXPECT_EQ(files.path(Kind::Consent), dir / "real/consent.json");
}

TEST(PlayerFiles, OwnerNamesEveryFileItsTemporariesAndItsSetAsideCopies) {
    TempDir dir;
    WriteBytes(dir.path() / "prefs.json", "{}");
    WriteBytes(dir.path() / "prefs.settings.json", "{}");
    fs::create_directories(dir.path() / "sub");
    fs::create_symlink(dir.path() / "prefs.settings.json", dir.path() / "sub/settings-link");
    // A hard link has no target to resolve, so comparing path text cannot match it; the file's
    // identity has to be compared.
    fs::create_hard_link(dir.path() / "prefs.json", dir.path() / "sub/hard");
    const PlayerFiles files(dir / "prefs.json");
    struct Case {
        std::string path;
        std::optional<std::string> owner;
    };
    // A temporary needs .tmp and at least one digit, a set-aside copy .damaged with an optional
    // dot and number. The twenty-digit number does not fit in 64 bits, yet must still match. Equal
    // names in another folder belong to nobody.
    const Case cases[] = {
        {dir / "prefs.json", "the preference file"},
        {dir / "sub/../prefs.json", "the preference file"},
        {dir / "sub/hard", "the preference file"},
        {dir / "prefs.settings.json", "the learning-aid settings"},
        {dir / "sub/settings-link", "the learning-aid settings"},
        {dir / "prefs.progress.json", "the lesson progress file"},  // need not exist yet
        {dir / "consent.json", "the consent record"},
        {dir / "prefs.json.lock", "the lock file of a running game"},
        {dir / "prefs.json.tmp123", "a temporary file of the preference file"},
        {dir / "consent.json.tmp99999999999999999999", "a temporary file of the consent record"},
        {dir / "prefs.settings.json.damaged", "a set-aside copy of the learning-aid settings"},
        {dir / "prefs.progress.json.damaged.12", "a set-aside copy of the lesson progress file"},
        {dir / "prefs.json.tmp", std::nullopt},
        {dir / "prefs.json.tmp12x", std::nullopt},
        {dir / "prefs.json.damagedx", std::nullopt},
        {dir / "prefs.json.damaged.", std::nullopt},
        {dir / "other.json", std::nullopt},
        {dir / "sub/prefs.json", std::nullopt},
        {dir / "sub/consent.json", std::nullopt},
        {dir / "sub/prefs.json.tmp1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(files.Owner(c.path), c.owner) << c.path;
    // The second argument leaves one kind out of the search. With preferences named consent.json
    // two kinds share a path, and leaving out the preferences must still find the consent record.
    EXPECT_EQ(files.Owner(dir / "prefs.json", Kind::Preferences), std::nullopt);
    EXPECT_EQ(PlayerFiles(dir / "consent.json").Owner(dir / "consent.json", Kind::Preferences),
              "the consent record");
}

TEST(PlayerFilesLock, OneHolderAtATimeAndNoLockFileLeftBehind) {
    TempDir dir;
    const PlayerFiles files(dir / "prefs.json");
    {
        const engine::PlayerFilesLock first(files);
        ASSERT_EQ(first.state(), engine::PlayerFilesLock::State::Held) << first.message();
        EXPECT_TRUE(fs::exists(files.path(Kind::Lock)));
        // Both locks live in one process, so the lock must also exclude a second holder there, and
        // the message names this process's own number.
        const engine::PlayerFilesLock second(files);
        EXPECT_EQ(second.state(), engine::PlayerFilesLock::State::HeldElsewhere);
        EXPECT_NE(second.message().find("another game (process " + std::to_string(::getpid()) + ")"),
                  std::string::npos)
            << second.message();
        EXPECT_NE(second.message().find(dir / "prefs.json"), std::string::npos) << second.message();
    }
    EXPECT_FALSE(fs::exists(files.path(Kind::Lock)));
    // A lock file left by a game that was killed holds nothing.
    WriteBytes(files.path(Kind::Lock), "4194305\n");
    {
        // The leftover file exists and contains a number, but neither fact may count as a held
        // lock.
        const engine::PlayerFilesLock again(files);
        EXPECT_EQ(again.state(), engine::PlayerFilesLock::State::Held) << again.message();
    }
    EXPECT_FALSE(fs::exists(files.path(Kind::Lock)));
    // Beside a device the lock path is empty, so there is nothing to lock.
    EXPECT_EQ(engine::PlayerFilesLock(PlayerFiles("/dev/null")).state(),
              engine::PlayerFilesLock::State::NotNeeded);
}

}  // namespace
