/*
 * Checks how SettingsStore takes a setting over from the preference file, using real files in a
 * temp folder. TakeOver is called first on a store that cannot write, then on one that can, then
 * once more when the key has already moved. At the end both files are opened afresh to show that
 * the move reached the disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "game/GameManager/SettingsStore.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// A new folder for each test, so no key is left over from an earlier one.
struct SettingsStoreTest : ::testing::Test {
    fs::path dir;
    void SetUp() override { dir = testsupport::FreshTestFolder("ds_settings"); }
    void TearDown() override { testsupport::RemoveTestFolder(dir); }
};

// A setting moved out of the preference file must never be lost on the way: it leaves the old
// file only once the new one holds it.
TEST_F(SettingsStoreTest, ASettingLeavesThePreferencesOnlyOnceItIsStoredBesideThem) {
    const std::string prefsPath = (dir / "prefs.json").string();
    std::ofstream(prefsPath) << R"({"key_legend": "true", "language": "english"})";
    {
        engine::PreferenceStore prefs(prefsPath);
        // With a regular file in the folder's place, no path below it can be created, whatever
        // rights the test runs with.
        std::ofstream(dir / "blocked") << "a file where a folder should be";
        game::SettingsStore unwritable((dir / "blocked/prefs.settings.json").string());
        unwritable.TakeOver(prefs, game::SettingsStore::kKeyLegend);
        EXPECT_EQ(prefs.GetString("key_legend"), "true") << "kept where it was";

        game::SettingsStore settings((dir / "prefs.settings.json").string());
        settings.TakeOver(prefs, game::SettingsStore::kKeyLegend);
        EXPECT_FALSE(prefs.HasKey("key_legend"));
        EXPECT_EQ(settings.GetString("key_legend"), "true");
        settings.TakeOver(prefs, game::SettingsStore::kKeyLegend);  // nothing left to take
        EXPECT_EQ(settings.GetString("key_legend"), "true");
    }
    // The stores above went out of scope with the block, so these checks read the disk. "language"
    // was not asked for and has to stay in the preferences.
    EXPECT_FALSE(engine::PreferenceStore(prefsPath).HasKey("key_legend"));
    EXPECT_EQ(engine::PreferenceStore(prefsPath).GetString("language"), "english");
    EXPECT_EQ(game::SettingsStore((dir / "prefs.settings.json").string()).GetString("key_legend"), "true");
}

}  // namespace
