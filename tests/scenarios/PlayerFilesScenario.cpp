// The player's files beside the preference file, as the real program keeps them: what a stopped
// writer left behind, a second game on the same files, outputs that cannot be written, and the
// settings that live beside the preferences rather than in them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/scenarios/ScenarioRunner.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

struct PlayerFiles : Run {
    // Every file of the folder with its bytes.
    std::map<std::string, std::string> Folder() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return files;
    }
    static long NoSuchPid() {
        long pidMax = 4194304;
        std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
        return pidMax + 1;
    }
};

// A game stopped mid-write leaves a temporary beside the file it was writing; the next start
// clears it, for every file of the player's alike.
TEST_F(PlayerFiles, TemporariesOfAStoppedGameAreClearedAtTheNextStart) {
    const std::string stopped = ".tmp" + std::to_string(NoSuchPid());
    WriteFile("prefs.json", R"({"first_start": "false", "gdpr_consent": "consent"})");
    WriteFile("consent.json", R"({"version": 1, "choice": "granted"})");
    for (const char* file : {"prefs.json", "consent.json", "prefs.progress.json", "prefs.settings.json"})
        WriteFile(file + stopped, "{\"half");
    const Result r = Headless("--seconds 0.5 --platform android");
    ASSERT_EQ(r.status, 0) << r.output;
    for (const auto& [name, bytes] : Folder())
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " is still there";
    EXPECT_EQ(Folder()["consent.json"], R"({"version": 1, "choice": "granted"})") << "the record itself stays";
}

}  // namespace
}  // namespace scenario
