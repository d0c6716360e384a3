// The player's files beside the preference file, as the real program keeps them: what a stopped
// writer left behind, a second game on the same files, outputs that cannot be written, and the
// settings that live beside the preferences rather than in them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/scenarios/ScenarioRunner.h"

extern char** environ;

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
    EXPECT_EQ(Folder()["consent.json"], R"({"version": 1, "choice": "granted"})")
        << "the record itself stays";
}

// Two games on one preference file would each rewrite their own copy over the other's changes.
// The second one says so and leaves; the first plays on and finds its files as it left them.
TEST_F(PlayerFiles, ASecondGameOnTheSameFilesSaysSoAndLeavesThemAlone) {
    // Every key at a value an idle main menu keeps: the first game writes nothing while it waits,
    // so whatever changes is the second game's doing.
    WriteFile("prefs.json",
              R"({"car_color": 3, "ad_count": 7, "first_start": "false", "first_lecture": "false",
                               "steeringwheel_position": "left", "language": "english", "sound_mute": "false",
                               "gdpr_consent": "consent"})");
    WriteFile("prefs.progress.json", R"({"1_1.attempts": 12})");
    // The first game plays on the real clock until it is stopped.
    std::vector<std::string> args{DS_GAME_BINARY,     "--headless", "--data", DS_DATA_DIR, "--prefs",
                                  Path("prefs.json"), "--network",  "off",    "--seconds", "60"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, Path("first.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // Stopped on every way out of the test, a failed assertion too.
    struct Child {
        pid_t pid = -1;
        ~Child() {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } game;
    ASSERT_EQ(posix_spawn(&game.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    const pid_t first = game.pid;
    // Running: its lock names it and its main menu is up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline &&
           (Folder()["prefs.json.lock"] != std::to_string(first) + "\n" ||
            Folder()["first.log"].find("scene loaded: MainMenu") == std::string::npos))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const std::string firstLog = Folder()["first.log"];
    ASSERT_NE(firstLog.find("scene loaded: MainMenu"), std::string::npos) << firstLog;
    fs::remove(Path("first.log"));
    const std::map<std::string, std::string> before = Folder();
    ASSERT_EQ(before.count("prefs.json.lock"), 1u) << "the first game holds no lock";
    const Result second = Headless("--seconds 0.5 --log " + Path("second.log"));
    EXPECT_NE(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("drivingschool: another game (process " + std::to_string(first) +
                                 ") is running on the preference file " + Path("prefs.json") +
                                 "; close it first\n"),
              std::string::npos)
        << second.output;
    std::map<std::string, std::string> after = Folder();
    after.erase("second.log");
    after.erase("first.log");
    EXPECT_EQ(after, before) << "the second game changed the player's files";

    ::kill(first, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    game.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << "status " << status;
    EXPECT_EQ(Folder().count("prefs.json.lock"), 0u) << "the lock file outlives its game";
    EXPECT_NE(Folder()["prefs.progress.json"].find("12"), std::string::npos);
    // Once the first game is gone the files are free again.
    const Result third = Headless("--seconds 0.5");
    EXPECT_EQ(third.status, 0) << third.output;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// An output the run was asked for and could not write is a failed run, said in one line.
TEST_F(PlayerFiles, OutputsThatCannotBeWrittenFailTheRunWithOneLine) {
    WriteFile("shot.json", R"([{"t":0.1,"screenshot":"/dev/full"}])");
    WriteFile("dump.json", R"([{"t":0.1,"dump":"/dev/full"}])");
    struct Case {
        std::string arguments;
        std::string line;
    };
    const Case cases[] = {
        {"--screenshot 0.1:/dev/full",
         "warning: cannot write screenshot /dev/full: No space left on device\n"},
        {"--script " + Path("shot.json"),
         "warning: cannot write screenshot /dev/full: No space left on device\n"},
        {"--script " + Path("dump.json"), "warning: cannot write state dump /dev/full\n"},
        {"--dump-state /dev/full", "warning: cannot write state dump /dev/full\n"},
        {"--log /dev/full", "drivingschool: --log: cannot write /dev/full: No space left on device\n"},
    };
    for (const Case& c : cases) {
        const Result r = Headless("--seconds 0.3 " + c.arguments);
        EXPECT_EQ(r.status, 1) << c.arguments << "\n" << r.output;
        EXPECT_EQ(Count(r.output, c.line), 1u) << c.arguments << "\n" << r.output;
    }
}

// A disk that takes nothing more (here: a file size limit of 0) fails every write; the game plays
// on with its settings in memory and says so once, not once per setting it stores.
TEST_F(PlayerFiles, AFailingPreferenceWriteIsLoggedOnce) {
    const std::string command = "trap '' XFSZ; ulimit -f 0; exec " + std::string(DS_GAME_BINARY) +
                                " --headless --fixed-dt 0.0166667 --seconds 1 --data " + DS_DATA_DIR +
                                " --prefs " + Path("prefs.json") + " 2>&1";
    FILE* p = popen(("sh -c \"" + command + "\"").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) output.append(buffer, n);
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(Count(output, "cannot write preferences file " + Path("prefs.json")), 1u) << output;
    EXPECT_NE(output.find("scene loaded: MainMenu"), std::string::npos) << "the game plays on:\n" << output;
}

// The key list's flag lived among the preferences in older games. It comes over to the settings
// file once and leaves the preference file, which keeps only the game's own keys; a value already
// in the settings file is the one that counts.
TEST_F(PlayerFiles, TheKeyListFlagMovesFromAnOldPreferenceFileToTheSettingsFile) {
    const std::string old = R"({"first_start": "false", "language": "english", "key_legend": "false"})";
    struct Case {
        const char* settingsBefore;  // nullptr: no settings file yet
        bool shown;
    };
    for (const Case& c :
         {Case{nullptr, false}, Case{R"({"key_legend": "true", "guide_lines": "true"})", true}}) {
        SCOPED_TRACE(c.settingsBefore ? c.settingsBefore : "no settings file");
        WriteFile("prefs.json", old);
        fs::remove(Path("prefs.settings.json"));
        if (c.settingsBefore) WriteFile("prefs.settings.json", c.settingsBefore);
        const Result r =
            Headless("--seconds 0.5 --scene PlayCar --stage 1_1 --dump-state " + Path("dump.json"));
        ASSERT_EQ(r.status, 0) << r.output;
        const nlohmann::json dump = ReadJson("dump.json");
        EXPECT_EQ(Object(dump, "Canvas/KeyLegend").is_null(), !c.shown);
        EXPECT_FALSE(dump["prefs"].contains("key_legend")) << dump["prefs"];
        const nlohmann::json prefs = ReadJson("prefs.json");
        EXPECT_FALSE(prefs.contains("key_legend")) << prefs;
        EXPECT_EQ(prefs["language"], "english");
        const nlohmann::json settings = ReadJson("prefs.settings.json");
        EXPECT_EQ(settings["key_legend"], c.shown ? "true" : "false") << settings;
        if (c.settingsBefore) {
            EXPECT_EQ(settings["guide_lines"], "true") << "the other settings stay";
        }
    }
}

}  // namespace
}  // namespace scenario
