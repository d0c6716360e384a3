// What the learning aids look like: the replay of a crash and of a clear, and the guide lines
// while reversing into a bay.

#include <filesystem>
#include <fstream>

#include "engine/platform/PlayerFiles.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "game/Learning/DriveRecord.h"
#include "game/Learning/DriveReplay.h"
#include "game/Learning/LearningSettings.h"
#include "game/Learning/ProgressBook.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Fixture for every test below. The scene is driven through the session's helpers, a frame is
// saved with Shot, and positions taken from the recorded drive are then turned into pixels whose
// colour shows whether the path was drawn there.
struct LearningShots : scenario::Session {
    // A failed save is recorded by EXPECT_TRUE without stopping the test, and the path is returned
    // either way.
    std::string Shot(const std::string& name) {
        std::filesystem::create_directories(DS_SCREENSHOT_DIR);
        const std::string path = std::string(DS_SCREENSHOT_DIR) + "/" + name + ".png";
        EXPECT_TRUE(game->SaveScreenshot(path)) << path;
        return path;
    }
    // Projects through the main camera, which is used without a null check, so a scene with a
    // camera must be running. The screen position is truncated to a whole pixel.
    Color PixelAtWorld(Vec2 world) {
        const Vec2 p = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
        return game->render().renderer().ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // The path's forward magenta and reverse cyan.
    static bool IsForward(Color c) { return c.r > 0.8f && c.b > 0.55f && c.g < 0.4f; }
    // Red must be below 0.3 here and above 0.8 in IsForward, so no pixel can count as both
    // directions.
    static bool IsReverse(Color c) { return c.g > 0.7f && c.b > 0.6f && c.r < 0.3f; }
    static std::string Size(std::pair<int, int> s) {
        return std::to_string(s.first) + "x" + std::to_string(s.second);
    }
    // The record has to be in toWatch before the scene loads. ASSERT_EQ leaves only this helper
    // when it fails; the calling test carries on.
    void Watch(std::shared_ptr<const game::DriveRecord> record) {
        game->drives().toWatch = std::move(record);
        game->engine().scenes().LoadScene("DriveReplay");
        Frames(2);
        ASSERT_EQ(SceneName(), "DriveReplay");
    }
    // A sample of the path that lies in the middle of a stretch of one direction.
    const game::DriveSample* MidStretch(const game::DriveRecord& r, char gear) {
        // Starting at 20 and stopping 20 short of the end keeps both neighbours in range; i + 20
        // on the left avoids an unsigned wrap on short records. With 41 samples only index 20 is
        // tried, with 40 none. The speed limit skips a car standing in gear, and abs lets
        // reversing count.
        for (size_t i = 20; i + 20 < r.samples.size(); ++i) {
            if (r.samples[i - 20].gear == gear && r.samples[i + 20].gear == gear &&
                r.samples[i].gear == gear && std::abs(r.samples[i].speed) > 0.5f)
                return &r.samples[i];
        }
        // Callers must check for null. A non-null result points into r.samples, so the record has
        // to outlive it.
        return nullptr;
    }
};

TEST_F(LearningShots, TheReplayOfACrashOn3_4ShowsThePathAndTheCrash) {
    for (auto size : {std::pair{2636, 1080}, std::pair{1280, 720}}) {
        SCOPED_TRACE(Size(size));
        Launch("PlayCar", "3_4", size);
        Shift("r");
        // Gives up after 1800 frames; the assertion that follows tells a crash from a timeout.
        for (int i = 0; i < 60 * 30 && !dm().isGameOver; ++i) Frames(1);
        ASSERT_TRUE(dm().isGameOver);
        Seconds(1.5);
        Shot("gameover_summary_3_4_" + Size(size));
        // Reaches the replay through the panel's button, as a player would, where the other replay
        // tests use Watch.
        Tap("Canvas/GameOverPannel/ClickWatchDrive");
        Frames(2);
        ASSERT_EQ(SceneName(), "DriveReplay");
        Tap("Canvas/ClickSpeed4");
        Seconds(8);
        Shot("replay_crash_3_4_" + Size(size));
        const auto drive = game->drives().LastOf("3_4");
        const game::DriveSample* back = MidStretch(*drive, 'r');
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(IsReverse(PixelAtWorld(back->position))) << "the reversing stretch is drawn";
        // The crash mark is drawn where the car hit.
        const Color mark = PixelAtWorld(drive->crash.position);
        // Red alone tells the mark from the reversing path, whose red stays below 0.3.
        EXPECT_GT(mark.r, 0.6f) << mark.r << " " << mark.g << " " << mark.b;
    }
}

TEST_F(LearningShots, TheReplayOfAClearOn2_3ShowsForwardAndReverseAndTheHold) {
    Launch("PlayCar", "2_3", {2636, 1080}, "{}", /*autopilot=*/true);
    for (int i = 0; i < 120 * 60 && SceneName() == "PlayCar"; ++i) Frames(1);
    const auto drive = game->drives().LastOf("2_3");
    ASSERT_NE(drive, nullptr);
    // Leaving PlayCar does not by itself prove a clear, so the outcome is checked before the
    // replay is judged.
    ASSERT_EQ(drive->outcome, game::DriveRecord::Outcome::Cleared);
    Watch(drive);
    Tap("Canvas/ClickSpeed2");
    // The waits count on playback at double speed: for a 40 s drive the shots come after 10 s and
    // 21 s of watching, at the middle and just past the end.
    Seconds(drive->durationSec / 4);
    Shot("replay_clear_2_3_half");
    Seconds(drive->durationSec / 4 + 1);
    Shot("replay_clear_2_3_end");
    const game::DriveSample* ahead = MidStretch(*drive, 'd');
    ASSERT_NE(ahead, nullptr);
    EXPECT_TRUE(IsForward(PixelAtWorld(ahead->position))) << "the forward stretch is drawn";
    ASSERT_EQ(drive->holds.size(), 1u);
    EXPECT_TRUE(Get("HoldPose_0").activeSelf());
}

// A course longer than it is wide is turned to lie along the landscape screen, and the car is
// drawn long enough to read its heading, on its own path, whatever colour it is.
TEST_F(LearningShots, TheReplayLiesAlongTheScreenWithACarThatCanBeSeen) {
    // A std::string rather than a const char*, so that stage + " " below concatenates.
    for (const std::string stage : {"3_6", "1_2"})
    for (auto size : {std::pair{2636, 1080}, std::pair{1280, 720}}) {
        SCOPED_TRACE(stage + " " + Size(size));
        Launch("PlayCar", stage, size, "{}", /*autopilot=*/true);
        for (int i = 0; i < 180 * 60 && SceneName() == "PlayCar"; ++i) Frames(1);
        const auto drive = game->drives().LastOf(stage);
        ASSERT_NE(drive, nullptr);
        // Starts inside out, so the first sample sets both corners.
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const game::DriveSample& s : drive->samples) {
            lo = {std::min(lo.x, s.position.x), std::min(lo.y, s.position.y)};
            hi = {std::max(hi.x, s.position.x), std::max(hi.y, s.position.y)};
        }
        Watch(drive);
        Seconds(drive->durationSec / 2);
        Shot("replay_" + stage + "_" + Size(size));
        // The drive's own extent on the screen: never a column in the middle of a wide screen.
        auto* camera = engine::Camera::main();
        // A turned camera can swap the corners' order on the screen, hence the abs below. A drive
        // 20 wide and 100 long, turned a quarter, gives 100 against 0.9 * 20 and passes; unturned
        // it gives 20 against 90 and fails.
        const Vec2 a = camera->WorldToScreenPoint({lo.x, lo.y, 0}), b = camera->WorldToScreenPoint({hi.x, hi.y, 0});
        EXPECT_GT(std::abs(a.x - b.x), 0.9f * std::abs(a.y - b.y)) << "the drive runs along the screen";
        // The car's length on the screen, nose to tail.
        engine::Transform& car = Get("ReplayCarBody").transform();
        const float half = 0.5f * 16.5f;
        const Vec3 nose = car.TransformPoint({0, half, 0}), tail = car.TransformPoint({0, -half, 0});
        const float lengthPx = (camera->WorldToScreenPoint(nose) - camera->WorldToScreenPoint(tail)).Length();
        // The limit scales with the screen's height: 24 pixels at 1080, 16 at 720.
        EXPECT_GE(lengthPx, 24.0f * static_cast<float>(size.second) / 1080.0f);
    }
}

TEST_F(LearningShots, GuideLinesWhileReversingIntoThe3_1Bay) {
    std::filesystem::create_directories(dir);
    {
        // The aid is switched on before Launch, and the block ends the settings object's life
        // before the game starts.
        game::LearningSettings s(engine::PlayerFiles((dir / "prefs.json").string())
                                     .path(engine::PlayerFiles::Kind::LearningSettings));
        s.Set(game::LearningSettings::Aid::GuideLines, true);
    }
    Launch("PlayCar", "3_1", {2636, 1080}, "{}", /*autopilot=*/true);
    int reversing = 0;
    for (int i = 0; i < 120 * 60 && reversing < 90; ++i) {
        Frames(1);
        // Counts consecutive frames only: a single frame out of reverse, or slower than 0.3, puts
        // the count back to 0, even from 89.
        reversing = dm().gearPos == "r" && dm().speed < -0.3f ? reversing + 1 : 0;
    }
    ASSERT_EQ(reversing, 90);
    Shot("guide_lines_3_1_reversing");
    ASSERT_TRUE(Get("GuideLines/GuideLineLeft").activeSelf());
    // The lines run behind the car: their far end is yellow paint on the ground.
    auto& line = Comp<engine::LineRenderer>("GuideLines/GuideLineLeft");
    // Takes the middle point by index, so 21 points give index 10.
    const engine::Vec3 mid = line.GetPosition(line.positionCount() / 2);
    const Color c = PixelAtWorld({mid.x, mid.y});
    EXPECT_GT(c.r, 0.7f) << c.r << " " << c.g << " " << c.b;
    EXPECT_GT(c.g, 0.6f);
    EXPECT_LT(c.b, 0.5f);
}

TEST_F(LearningShots, TheSelectionScreenWithProgress) {
    for (auto size : {std::pair{2636, 1080}, std::pair{1280, 720}}) {
        SCOPED_TRACE(Size(size));
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the progress is on disk
        // before Launch.
        std::ofstream(
            engine::PlayerFiles((dir / "prefs.json").string()).path(engine::PlayerFiles::Kind::Progress))
            << R"({"1_1.attempts": 3, "1_1.clears": 1, "1_1.best_ms": 21400, "2_1.attempts": 1,
                  "2_1.clears": 1, "2_1.best_ms": 48250})";
        Launch("PlayCar", "1_2", size, R"({"first_start": "false"})");
        Seconds(1);
        // Puts the car on a target without driving, then runs three frames so the game can react
        // to the new position.
        const auto place = [&](const std::string& target) {
            engine::Transform& t = Get(target).transform();
            Get("CarImage").transform().SetPosition(t.position());
            Frames(3);
        };
        place("Stage1_2/TargetFirst1_2");
        place("Stage1_2/TargetFinal1_2");
        for (int i = 0; i < 4 * 60 && SceneName() != "SelectStage"; ++i) Frames(1);
        ASSERT_EQ(SceneName(), "SelectStage");
        Frames(3);
        Shot("select_progress_" + Size(size));
        // The progress written above has no entry for 1_2, so this tick must come from the clear
        // just made.
        EXPECT_TRUE(Get("Canvas/LessonGroup1/ClickStage1_2/Tick").activeSelf());
        // With 1_1, 1_2 and 2_1 cleared, 2_2 is the first lesson left.
        EXPECT_TRUE(Get("Canvas/LessonGroup2/ClickStage2_2/Next").activeSelf());
        EXPECT_TRUE(Get("Canvas/ClickWatchLastDrive").activeSelf());
        // The tick is drawn: green where the button is slate.
        const auto c = Corners("Canvas/LessonGroup1/ClickStage1_1/Tick");
        // Samples left of the centre by 0.3 of the width: in a tick 40 pixels wide, 12 left of the
        // middle.
        const Vec2 mid = (c[0] + c[2]) * 0.5f + Vec2{-(c[2].x - c[0].x) * 0.3f, 0};
        const Color px =
            game->render().renderer().ReadPixel(static_cast<int>(mid.x), static_cast<int>(mid.y));
        EXPECT_GT(px.g, px.r + 0.2f) << px.r << " " << px.g << " " << px.b;
    }
}

TEST_F(LearningShots, TheLearningAidsPanel) {
    for (auto size : {std::pair{2636, 1080}, std::pair{1280, 720}}) {
        for (const char* language : {"english", "arabic", "japanese"}) {
            SCOPED_TRACE(Size(size) + " " + language);
            Launch("MainMenu", "1_1", size,
                   std::string(R"({"first_start": "false", "language": ")") + language + "\"}");
            Frames(2);
            Tap("Canvas/MainMenu/PerformOption");
            Shot(std::string("options_") + language + "_" + Size(size));
            Tap("Canvas/OptionMenu/ClickLearningAids");
            Shot(std::string("learning_aids_") + language + "_" + Size(size));
            // Every row's label lies inside the panel's frame.
            const auto frame = Corners("Canvas/LearningAidsMenu/LearningAidsFrame");
            for (const char* row : {"ClickToggleProgress", "ClickToggleDriveReplay",
                                    "ClickToggleAttemptSummary", "ClickToggleGuideLines"}) {
                // The label repeats its row's name with Text added, as in
                // ClickToggleProgress/ClickToggleProgressText.
                const auto label =
                    Corners(std::string("Canvas/LearningAidsMenu/") + row + "/" + row + "Text");
                // Only the horizontal extent is checked, and a label touching the frame's edge
                // still passes.
                EXPECT_LE(label[2].x, frame[2].x) << row;
                EXPECT_GE(label[0].x, frame[0].x) << row;
            }
        }
    }
}

}  // namespace
