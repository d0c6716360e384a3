// Kills a process that is writing preferences at random moments, and checks that the file it
// leaves is always one complete write: never empty, never torn, never older than before.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Kept in step with the helper program's PayloadFor.
std::string PayloadFor(int counter) {
    const std::string unit = "<" + std::to_string(counter) + ">";
    std::string payload;
    while (payload.size() < 20 * 1024) payload += unit;
    return payload;
}

pid_t StartWriter(const std::string& file, int steps) {
    std::string program = PREFS_WRITER;
    std::string fileArg = file;
    std::string stepsArg = std::to_string(steps);
    char* argv[] = {program.data(), fileArg.data(), stepsArg.data(), nullptr};
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    EXPECT_EQ(rc, 0) << "cannot start " << program;
    return rc == 0 ? pid : -1;
}

// The counter of the file as it stands, or nullopt when there is no file. Every failure says why.
std::optional<int> CheckSnapshot(const std::string& file) {
    if (!fs::exists(file)) return std::nullopt;
    const std::string bytes = testsupport::ReadBytes(file);
    json doc = json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        ADD_FAILURE() << "not a JSON object (" << bytes.size() << " bytes): " << bytes.substr(0, 200);
        return std::nullopt;
    }
    if (!doc.contains("counter") || !doc["counter"].is_number_integer()) {
        ADD_FAILURE() << "no integer counter: " << bytes.substr(0, 200);
        return std::nullopt;
    }
    const int counter = doc["counter"].get<int>();
    // Each Set is its own write and the writer sets the payload first, so a kill between the two
    // Sets of a step leaves the next step's payload beside the counter; anything else would be a
    // mix of writes.
    if (!doc.contains("payload")) {
        EXPECT_EQ(counter, 0) << "payload missing after a step";
    } else if (!doc["payload"].is_string()) {
        ADD_FAILURE() << "payload is not a string";
    } else {
        const std::string payload = doc["payload"].get<std::string>();
        EXPECT_TRUE(payload == PayloadFor(counter) || payload == PayloadFor(counter + 1))
            << "counter " << counter << " beside a payload of " << payload.size() << " bytes starting "
            << payload.substr(0, 40);
    }
    EXPECT_EQ(doc.size(), doc.contains("payload") ? 2u : 1u) << "unexpected keys";
    return counter;
}

TEST(PreferenceStoreKill, KilledWriterLeavesOldOrNewFileNeverAMix) {
    testsupport::TempDir dir;
    const std::string file = dir / "prefs.json";
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayUs(0, 20000);

    // 30 rounds keep the suite fast; DS_KILL_ROUNDS=300 (or more) for a long run.
    int rounds = 30;
    if (const char* env = std::getenv("DS_KILL_ROUNDS")) rounds = std::max(1, std::atoi(env));
    int lastCounter = 0;
    bool fileSeen = false;
    int filesChecked = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t pid = StartWriter(file, 1000000);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;

        std::optional<int> counter = CheckSnapshot(file);
        if (fileSeen) {
            EXPECT_TRUE(counter.has_value()) << "the file disappeared";
        }
        if (!counter) continue;
        fileSeen = true;
        ++filesChecked;
        EXPECT_GE(*counter, lastCounter) << "the counter went backwards";
        lastCounter = *counter;
    }
    ::testing::Test::RecordProperty("counterAfterKills", lastCounter);
    std::printf("kill test: %d kills, %d files checked whole, counter reached %d\n", rounds, filesChecked,
                lastCounter);

    // A writer that runs to the end picks up the killed ones' file and sweeps their temp files.
    pid_t pid = StartWriter(file, 3);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::optional<int> counter = CheckSnapshot(file);
    ASSERT_TRUE(counter.has_value());
    EXPECT_EQ(*counter, lastCounter + 3);
    EXPECT_EQ(json::parse(testsupport::ReadBytes(file))["payload"], PayloadFor(*counter));

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
}

}  // namespace
