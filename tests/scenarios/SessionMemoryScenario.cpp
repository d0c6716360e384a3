// A session's memory must not grow from one lesson to the next: the program, drawing every two
// seconds (a headless run draws only for its screenshots), plays eight lessons in a row, each
// through its lectures, its drive and the drive's replay back to the main menu. Back at the menu
// after the eighth lesson it may hold no more than after the first few, give or take a margin:
// what a visit holds varies with what the bounded caches happen to keep, but anything kept of
// every lesson adds up over six more.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/support/LessonRun.h"
#include "tests/support/TestFolder.h"

namespace {

// What two visits to the menu that hold the same may differ by.
constexpr long kMarginKb = 12 * 1024;

TEST(SessionMemory, BackAtTheMenuAfterEightLessonsItHoldsNoMoreThanAfterTheFirstFew) {
    const std::filesystem::path dir = testsupport::FreshTestFolder("ds_memory");
    const std::vector<std::string> pair{"2_1", "2_3"};
    std::map<std::string, double> lengths;
    for (const std::string& lesson : pair) {
        const auto length = lessonrun::LessonLengthSec(DS_GAME_BINARY, DS_DATA_DIR, dir, lesson);
        ASSERT_TRUE(length) << "lesson " << lesson << " never came back to the selection screen";
        lengths[lesson] = *length;
    }
    std::vector<std::string> lessons;
    for (int i = 0; i < 4; ++i) lessons.insert(lessons.end(), pair.begin(), pair.end());
    double seconds = 0;
    const std::string script = (dir / "session.json").string();
    // The menu stays up long enough to be measured while it shows.
    std::ofstream(script) << lessonrun::SessionScript(lessons, lengths, 2.0, (dir / "shot.png").string(), seconds, 20);
    const std::string prefs = (dir / "prefs.json").string();
    lessonrun::WritePrefs(prefs);
    std::vector<long> atMenuKb;
    const lessonrun::Process run = lessonrun::RunSampling(
        {DS_GAME_BINARY, "--headless", "--fixed-dt", "0.0166667", "--size", "2636x1080", "--data", DS_DATA_DIR,
         "--prefs", prefs, "--autopilot", "--script", script, "--seconds", std::to_string(seconds)},
        {}, (dir / "session.log").string(), "scene loaded: MainMenu", 60, atMenuKb);

    ASSERT_EQ(run.status, 0) << run.output;
    // Every lesson was played through to its replay and back to the main menu.
    ASSERT_EQ(lessonrun::Count(run.output, "scene loaded: DriveReplay"), static_cast<int>(lessons.size())) << run.output;
    ASSERT_EQ(atMenuKb.size(), lessons.size() + 1) << run.output;
    std::string seen;
    for (long kb : atMenuKb) seen += std::to_string(kb / 1024) + " ";
    std::printf("at the menu (MB): %s; peak %ld MB\n", seen.c_str(), run.peakKb / 1024);
    // Visit 0 is the menu of a fresh start; visits 1 to 3 follow the first three lessons.
    const long early = std::max({atMenuKb[1], atMenuKb[2], atMenuKb[3]}), last = atMenuKb.back();
    EXPECT_LE(last, early + kMarginKb) << "the session grew by " << (last - early) / 1024
                                        << " MB over six more lessons (MB at each visit: " << seen << ")";
    testsupport::RemoveTestFolder(dir);
}

}  // namespace
