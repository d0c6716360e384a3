// What the game keeps of each attempt: the lesson's progress, the drive for the replay, and the
// guide lines drawn from the car's own turning law.

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/platform/PlayerFiles.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/Learning/AttemptRecorder.h"
#include "game/Learning/AttemptSummary.h"
#include "game/Learning/DriveRecord.h"
#include "game/Learning/DriveReplay.h"
#include "game/Learning/GuideLines.h"
#include "game/Learning/GuidePath.h"
#include "game/Learning/LearningSettings.h"
#include "game/Learning/ProgressBook.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using engine::Vec2;

// Fixture shared by the tests below. A test launches a session, moves the car either with the
// player's controls or by setting it down directly, then compares the live progress book and the
// last recorded drive with what a second reader finds on disk.
struct Learning : scenario::Session {
    engine::Transform& car() { return Get("CarImage").transform(); }
    game::ProgressBook& book() { return game->progress(); }
    // Sets position and heading directly, with no driving in between, and turns the camera to the
    // same heading because the view turns with the car. Only the camera's rotation is set here,
    // not its position.
    void Place(Vec2 at, float headingDeg) {
        car().SetPosition({at.x, at.y, 0});
        car().SetRotation(headingDeg);
        Get("Camera").transform().SetRotation(headingDeg);
    }
    // Into the stage's entry area: the trigger fires at the next physics step.
    void PlaceIn(const std::string& target) {
        // The car takes the target's rotation as well as its position, so it stands in the box
        // squarely, as a parked car would. The frames that follow give physics the chance to
        // report the trigger before the caller looks at the result.
        Place(Get(target).transform().position().xy(), Get(target).transform().rotation());
        Frames(3);
    }
    // The path is derived from the preference file's path. Tests build a second ProgressBook on it
    // to see what was really written, since book() answers from the running game's own copy.
    std::string ProgressFile() {
        return engine::PlayerFiles((dir / "prefs.json").string()).path(engine::PlayerFiles::Kind::Progress);
    }
};

// What was hit is the obstacle's own data, not something read back out of its object's name.
TEST_F(Learning, TheObstacleHitIsNamedWhateverItsObjectIsCalled) {
    // The pieces are renamed after the launch and before the crash, so at the moment of impact no
    // renamed piece has a name that could yield "wall".
    Launch("PlayCar", "1_1");
    int renamed = 0;
    for (engine::SceneObject* piece : Get("Stage1_1").children()) {
        // Only children tagged "Respawn" are renamed; the others keep their names, so lookups by
        // path, such as those for targets, still work.
        if (!piece->CompareTag("Respawn")) continue;
        piece->SetName("Piece" + std::to_string(renamed++));
    }
    // Without this check a changed tag would rename nothing, and the test would pass without
    // proving its point.
    ASSERT_GT(renamed, 0);
    Shift("r");  // creep backwards into the wall behind the start
    // The loop ends at the first game-over frame. The limit of 60 * 20 = 1200 frames, twenty
    // seconds at 60 frames a second, makes a car that never hits anything fail the next assertion
    // instead of hanging the run.
    for (int i = 0; i < 60 * 20 && !dm().isGameOver; ++i) Frames(1);
    ASSERT_TRUE(dm().isGameOver);
    auto drive = game->drives().LastOf("1_1");
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->outcome, game::DriveRecord::Outcome::Crashed);
    EXPECT_EQ(drive->hitWhat, "wall");
}

TEST_F(Learning, ACrashCountsAnAttemptAndACrashAndTheDriveEndsWhereTheCarStopped) {
    Launch("PlayCar", "1_1");
    Shift("r");  // creep backwards into the wall behind the start
    for (int i = 0; i < 60 * 20 && !dm().isGameOver; ++i) Frames(1);
    ASSERT_TRUE(dm().isGameOver);
    // Read on the very frame the game ends, before the extra second runs, so it is the place of
    // impact that the recorded crash and the last sample are both measured against.
    const Vec2 stoppedAt = car().position().xy();
    Seconds(1);

    const game::StageProgress p = book().Get("1_1");
    EXPECT_EQ(p.attempts, 1);
    EXPECT_EQ(p.crashes, 1);
    EXPECT_EQ(p.clears, 0);
    auto drive = game->drives().LastOf("1_1");
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->outcome, game::DriveRecord::Outcome::Crashed);
    EXPECT_EQ(drive->hitWhat, "wall");
    EXPECT_LT((drive->crash.position - stoppedAt).Length(), 0.2f);
    ASSERT_FALSE(drive->samples.empty());
    EXPECT_LT((drive->samples.back().position - stoppedAt).Length(), 0.2f);
    // The comparison is exact: the recording has to begin at the lesson's start pose, before the
    // car has moved at all.
    EXPECT_EQ(drive->samples.front().position, Vec2(0, 0));
    bool reversed = false;
    // Speed is signed, so backing up must show as a negative value together with gear 'r'. One
    // such sample is enough, since the drive also holds samples from before the car moved.
    for (const auto& s : drive->samples) reversed = reversed || (s.gear == 'r' && s.speed < 0);
    EXPECT_TRUE(reversed);

    // A replay is a new attempt; the file holds what was counted.
    Tap("Canvas/GameOverPannel/ClickReplayButton");
    Frames(2);
    // Each check builds a new ProgressBook from the file, so it proves that the counts were saved.
    // The launch made attempt 1 and the replay tap attempt 2, while the crash count stays at 1.
    EXPECT_EQ(game::ProgressBook(ProgressFile()).Get("1_1").attempts, 2);
    EXPECT_EQ(game::ProgressBook(ProgressFile()).Get("1_1").crashes, 1);
}

TEST_F(Learning, AClearCountsWithItsTimeAndTheNextLessonIsSuggested) {
    Launch("PlayCar", "1_1");
    Seconds(2);
    // The order matters: the first target has to be reached before the final one for the lesson to
    // be cleared.
    PlaceIn("Stage1_1/TargetFirst1_1");
    PlaceIn("Stage1_1/TargetFinal1_1");
    ASSERT_TRUE(dm().clearStage);
    const game::StageProgress p = book().Get("1_1");
    EXPECT_EQ(p.attempts, 1);
    EXPECT_EQ(p.clears, 1);
    // Two seconds of waiting are 2000 ms, and three frames in the first target add 50 ms, so the
    // car is set into the final target at about 2050 ms. The trigger fires within the next three
    // frames, by 2100 ms, which the margin of 60 allows.
    EXPECT_NEAR(p.bestClearMs, 2050, 60);
    EXPECT_EQ(book().SuggestedStage(), "1_2");
    EXPECT_EQ(game->drives().LastOf("1_1")->outcome, game::DriveRecord::Outcome::Cleared);
    Seconds(2.5);  // the clear still leads back to the selection
    EXPECT_EQ(SceneName(), "SelectStage");
}

TEST_F(Learning, AnAutopilotClearIsKeptForWatchingButNeverCounted) {
    Launch("PlayCar", "2_3", {2636, 1080}, "{}", /*autopilot=*/true);
    // Waits for the scene to change rather than for the clear flag, because a clear leads back to
    // the selection by itself. The limit is 120 * 60 = 7200 frames, two minutes of play.
    for (int i = 0; i < 120 * 60 && SceneName() == "PlayCar"; ++i) Frames(1);
    ASSERT_EQ(SceneName(), "SelectStage");
    const game::StageProgress p = book().Get("2_3");
    EXPECT_EQ(p.attempts, 0);
    EXPECT_EQ(p.clears, 0);
    // Stronger than finding zero counts: an autopilot drive must not even cause the file to be
    // created. The drive itself is still kept, as the next checks show.
    EXPECT_FALSE(std::filesystem::exists(ProgressFile()));
    auto drive = game->drives().LastOf("2_3");
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->outcome, game::DriveRecord::Outcome::Cleared);
    ASSERT_EQ(drive->holds.size(), 1u);  // the hold box's judged moment
}

TEST_F(Learning, ADamagedProgressFileIsSetAsideAndTheGameCountsAfresh) {
    // The JSON is cut off in the middle of a value. The temporary stream closes at the end of this
    // statement, so the broken text is complete on disk before the game starts and reads it.
    std::ofstream(ProgressFile()) << "{\"1_1.attempts\": [[[[";
    Launch("PlayCar", "1_1");
    EXPECT_EQ(book().Get("1_1").attempts, 1);
    EXPECT_TRUE(std::filesystem::exists(ProgressFile()));
    // The first check reads the running book; this one reads the file again, which shows that a
    // readable file has taken the damaged one's place.
    EXPECT_EQ(game::ProgressBook(ProgressFile()).Get("1_1").attempts, 1);
    // The preference file is never touched by any of it.
    std::ifstream prefs(dir / "prefs.json");
    std::string text((std::istreambuf_iterator<char>(prefs)), {});
    EXPECT_EQ(text.find("attempts"), std::string::npos);
}

TEST_F(Learning, ProgressSwitchedOffCountsNothing) {
    {
        // A separate settings object writes to the same path the game will use. It has to do so
        // before Launch, because the session learns of the switch only through the file.
        game::LearningSettings s(engine::PlayerFiles((dir / "prefs.json").string())
                                     .path(engine::PlayerFiles::Kind::LearningSettings));
        s.Set(game::LearningSettings::Aid::Progress, false);
    }
    Launch("PlayCar", "1_1");
    Seconds(1);
    EXPECT_EQ(book().Get("1_1").attempts, 0);
}

// The guide lines show where the car will go: drive that far and the car is where they said.
TEST_F(Learning, GuideLinesMatchThePathTheCarThenDrives) {
    {
        game::LearningSettings s(engine::PlayerFiles((dir / "prefs.json").string())
                                     .path(engine::PlayerFiles::Kind::LearningSettings));
        s.Set(game::LearningSettings::Aid::GuideLines, true);
    }
    // One gear and one wheel turn. A positive angle is clockwise and zero leaves the wheel alone;
    // the list covers straight ahead and both turning directions in both gears.
    struct Case {
        const char* gear;
        float wheelClockwiseDeg;
    };
    for (const Case& c : {Case{"d", 0}, Case{"d", -300}, Case{"d", 450}, Case{"r", -520}, Case{"r", 200}}) {
        SCOPED_TRACE(std::string(c.gear) + " " + std::to_string(c.wheelClockwiseDeg));
        Launch("PlayCar", "1_1");
        // With the stage switched off there are no walls to hit and no targets to reach, so a wide
        // turn can run its full length without ending the drive.
        Get("Stage1_1").SetActive(false);                            // open ground
        EXPECT_FALSE(Get("GuideLines/GuideLineLeft").activeSelf());  // not in P
        if (std::string(c.gear) == "d") {
            ShiftToDrive();
        } else {
            Shift("r");
        }
        if (c.wheelClockwiseDeg != 0) TurnWheel(c.wheelClockwiseDeg);
        // Finger 41 holds the brake until the matching Up below. The car has to stand still here,
        // because the pose, the wheel angle and the drawn lines are read one after another and
        // must all belong to the same moment.
        Down(41, Centre("Canvas/PedalBreak"));  // stand still while the lines are read
        Seconds(1.0);
        ASSERT_TRUE(Get("GuideLines/GuideLineLeft").activeSelf());
        const float angle = dm().handleAngle;
        const game::GuidePose start{car().position().xy(), car().rotation()};
        auto& left = Comp<engine::LineRenderer>("GuideLines/GuideLineLeft");
        // A line of kSegments pieces has one point more than it has pieces, as both ends count.
        ASSERT_EQ(left.positionCount(), game::GuideLines::kSegments + 1u);
        // The lines run from the car's corners; the axle's own path is the same law.
        const float sign = std::string(c.gear) == "d" ? 1.0f : -1.0f;
        // The prediction is computed with a corner offset of {0, 0}, so it follows the car's own
        // position and can be compared with it directly. The distance is signed: +kReach in drive
        // and -kReach in reverse. Only the last of its points is used.
        const auto axle = game::GuideLine(start, angle, sign * game::GuideLines::kReach, {0, 0}, 4);
        const engine::Vec3 first = left.GetPosition(0);
        // A loose bound: the line begins at a corner, not at the car's position, so it only has to
        // start somewhere close to the car.
        EXPECT_LT((Vec2{first.x, first.y} - start.position).Length(), 14.0f);
        Up(41, Centre("Canvas/PedalBreak"));
        // Creep until the car has covered the lines' reach along its path.
        float travelled = 0;
        Vec2 at = car().position().xy();
        while (travelled < game::GuideLines::kReach) {
            Frames(1);
            // Adds up the short step of each frame, which gives the length along the curve. The
            // straight distance from the start would be shorter on a turn and would let the car
            // drive too far. The loop may overshoot by up to one frame's step, which the 0.6
            // tolerance below has to absorb.
            travelled += (car().position().xy() - at).Length();
            at = car().position().xy();
            ASSERT_FALSE(dm().isGameOver);
        }
        // If the wheel had slipped back during the drive, the car would have followed another
        // curve and the comparison of end points would mean nothing.
        EXPECT_NEAR(dm().handleAngle, angle, 1.0f);  // the hand held the wheel
        EXPECT_LT((at - axle.back()).Length(), 0.6f)
            << "ended at " << at.x << "," << at.y << " predicted " << axle.back().x << "," << axle.back().y;
    }
}

}  // namespace

namespace {

// Adds the shared way into the replay tests: a real crash, so that the recorded drive and the
// game-over panel both come from the game itself.
struct Replay : Learning {
    // Backs into whatever stands behind the start of `stage` and waits for the game-over panel.
    void CrashBackwards(const std::string& stage, const std::string& prefs = "{}") {
        // The preferences are passed through so that a test can choose a language. An ASSERT that
        // fails in here leaves only this helper, and the calling test carries on after it.
        Launch("PlayCar", stage, {2636, 1080}, prefs);
        Shift("r");
        for (int i = 0; i < 60 * 30 && !dm().isGameOver; ++i) Frames(1);
        ASSERT_TRUE(dm().isGameOver) << "never crashed";
        Seconds(1.5);  // the crash effect, then the panel
        ASSERT_TRUE(Get("Canvas/GameOverPannel").activeSelf());
    }
};

TEST_F(Replay, TheGameOverPanelSaysHowLongAndWhatWasHitAndOpensTheReplay) {
    CrashBackwards("1_1");
    const std::string summary = Comp<engine::TextLabel>("Canvas/GameOverPannel/AttemptSummary").text;
    const auto drive = game->drives().LastOf("1_1");
    // The label must match the formatter's text for this same drive. The two searches below then
    // pin down actual words, so that a formatter returning nothing useful cannot pass by agreeing
    // with itself.
    EXPECT_EQ(summary, game::AttemptSummary::TextFor(*drive));
    EXPECT_NE(summary.find("Time: "), std::string::npos) << summary;
    EXPECT_NE(summary.find("Hit: a wall"), std::string::npos) << summary;
    EXPECT_TRUE(Get("Canvas/GameOverPannel/ClickWatchDrive").activeInHierarchy());

    Tap("Canvas/GameOverPannel/ClickWatchDrive");
    Frames(2);
    ASSERT_EQ(SceneName(), "DriveReplay");
    EXPECT_TRUE(Get("CrashMark").activeSelf());
    EXPECT_LT((Get("CrashMark").transform().position().xy() - drive->crash.position).Length(), 1e-3f);
    // At 4x the drive plays in a quarter of its time and stops where the car stopped.
    Tap("Canvas/ClickSpeed4");
    EXPECT_TRUE(Get("Canvas/ClickSpeed4/Selected").activeSelf());
    EXPECT_FALSE(Get("Canvas/ClickSpeed1/Selected").activeSelf());
    auto& replay = Comp<game::DriveReplay>("DriveReplay");
    // At four times the speed a drive of 8 seconds needs 8 / 4 = 2 seconds; the extra 0.2 lets the
    // playback run past its end, where the car must rest on the last sample.
    Seconds(drive->durationSec / 4 + 0.2);
    EXPECT_TRUE(replay.finished());
    EXPECT_LT((Get("ReplayCar").transform().position().xy() - drive->samples.back().position).Length(),
              1e-3f);
    // rfind with a start position of 0 can match only at the very beginning, so this asks whether
    // the text starts with the phrase.
    EXPECT_EQ(Comp<engine::TextLabel>("Canvas/ReplayBar/ReplayOutcome").text.rfind("Crashed after ", 0), 0u);
    // Back goes to the panel it was opened from, at the same lesson, where the player chooses
    // another try.
    Tap("Canvas/ClickBack");
    Frames(2);
    EXPECT_EQ(SceneName(), "PlayCar");
    EXPECT_EQ(dm().satageNow, "1_1");
    // Coming back restores the finished attempt with its panel open and does not start a new one.
    // Only the tap on the replay button below clears the game-over state.
    EXPECT_TRUE(dm().isGameOver);
    EXPECT_TRUE(Get("Canvas/GameOverPannel").activeSelf());
    Tap("Canvas/GameOverPannel/ClickReplayButton");
    Frames(2);
    EXPECT_FALSE(dm().isGameOver);
}

TEST_F(Replay, ReplayAtOneTimesTakesTheDrivesOwnTimeAndWatchAgainStartsOver) {
    CrashBackwards("1_1");
    const auto drive = game->drives().LastOf("1_1");
    Tap("Canvas/GameOverPannel/ClickWatchDrive");
    Frames(2);
    auto& replay = Comp<game::DriveReplay>("DriveReplay");
    Seconds(drive->durationSec * 0.5);
    EXPECT_FALSE(replay.finished());
    // Asks the replay for its own clock instead of assuming half the duration, so rounding to
    // whole frames and the time spent loading the scene cannot upset the comparison. The car on
    // screen must stand where the record puts it at that time.
    const game::DriveSample half = drive->At(replay.playbackTime());
    EXPECT_LT((Get("ReplayCar").transform().position().xy() - half.position).Length(), 1e-3f);
    Tap("Canvas/ClickWatchAgain");
    // Small allowances instead of zero, because playback is already running again by the time
    // these are read.
    EXPECT_LT(replay.playbackTime(), 0.1f);
    EXPECT_LT((Get("ReplayCar").transform().position().xy() - drive->samples.front().position).Length(),
              0.5f);
}

// The replay's clock writes its unit as the player's language does.
TEST_F(Replay, TheReplayClockSaysSecondsInThePlayersLanguage) {
    // The first pair spells out its type so that the list's element type can be deduced and the
    // others can be plain braces.
    for (const auto& [language, unit] :
         {std::pair<std::string, std::string>{"english", " s"}, {"russian", " с"}, {"japanese", " 秒"}}) {
        SCOPED_TRACE(language);
        CrashBackwards("1_1", "{\"language\":\"" + language + "\",\"first_start\":\"false\"}");
        Tap("Canvas/GameOverPannel/ClickWatchDrive");
        Frames(2);
        ASSERT_EQ(SceneName(), "DriveReplay");
        Seconds(0.5);
        const std::string clock = Comp<engine::TextLabel>("Canvas/ReplayBar/ReplayTime").text;
        EXPECT_NE(clock.find(" / "), std::string::npos) << clock;
        // Sizes are in bytes, not letters. In UTF-8 the Russian unit is a space and a two-byte
        // letter, 3 bytes, and the Japanese one a space and a three-byte character, 4 bytes.
        // Cutting off exactly that many bytes compares whole characters.
        EXPECT_EQ(clock.substr(clock.size() - unit.size()), unit) << clock;
    }
}

TEST_F(Replay, SwitchedOffTheReplayButtonAndTheSummaryStayAway) {
    {
        game::LearningSettings s(engine::PlayerFiles((dir / "prefs.json").string())
                                     .path(engine::PlayerFiles::Kind::LearningSettings));
        s.Set(game::LearningSettings::Aid::DriveReplay, false);
        s.Set(game::LearningSettings::Aid::AttemptSummary, false);
    }
    // The helper itself asserts that the panel is open, so the checks below show the two aids
    // missing from a visible panel, not a panel that never came.
    CrashBackwards("1_1");
    EXPECT_FALSE(Get("Canvas/GameOverPannel/ClickWatchDrive").activeSelf());
    EXPECT_EQ(Comp<engine::TextLabel>("Canvas/GameOverPannel/AttemptSummary").text, "");
}

}  // namespace

namespace {

TEST_F(Learning, TheSelectionScreenMarksClearedLessonsSuggestsTheNextAndOffersTheLastDrive) {
    Launch("PlayCar", "1_1");
    Seconds(2);
    PlaceIn("Stage1_1/TargetFirst1_1");
    PlaceIn("Stage1_1/TargetFinal1_1");
    ASSERT_TRUE(dm().clearStage);
    // Gives the clear up to 240 frames, four seconds, to lead back to the selection, and stops as
    // soon as it does.
    for (int i = 0; i < 4 * 60 && SceneName() != "SelectStage"; ++i) Frames(1);
    ASSERT_EQ(SceneName(), "SelectStage");
    Frames(2);
    const std::string g1 = "Canvas/LessonGroup1/";
    EXPECT_TRUE(Get(g1 + "ClickStage1_1/Tick").activeSelf());
    EXPECT_TRUE(Get(g1 + "ClickStage1_1/BestTime").activeSelf());
    const std::string best = Comp<engine::TextLabel>(g1 + "ClickStage1_1/BestTime").text;
    EXPECT_EQ(best.rfind("Best ", 0), 0u) << best;
    // The suggestion moves on with the clear: the cleared lesson has the tick and the time but no
    // longer the "Next" mark, and the following lesson has the mark but no tick.
    EXPECT_FALSE(Get(g1 + "ClickStage1_1/Next").activeSelf());
    EXPECT_TRUE(Get(g1 + "ClickStage1_2/Next").activeSelf());
    EXPECT_FALSE(Get(g1 + "ClickStage1_2/Tick").activeSelf());
    EXPECT_FALSE(Get("Canvas/LessonGroup3/ClickStage3_6/Next").activeSelf());
    // The clear's drive is offered; watching it comes back here.
    ASSERT_TRUE(Get("Canvas/ClickWatchLastDrive").activeSelf());
    EXPECT_EQ(Comp<engine::TextLabel>("Canvas/ClickWatchLastDrive/WatchLastDriveText").text,
              "Watch your last drive");
    Tap("Canvas/ClickWatchLastDrive");
    Frames(2);
    ASSERT_EQ(SceneName(), "DriveReplay");
    EXPECT_EQ(Comp<engine::TextLabel>("Canvas/ReplayBar/ReplayOutcome").text.rfind("Cleared in ", 0), 0u);
    Tap("Canvas/ClickBack");
    Frames(2);
    // Back returns to whichever screen opened the replay: the selection here, the game-over panel
    // in the crash test.
    EXPECT_EQ(SceneName(), "SelectStage");
}

TEST_F(Learning, WithNothingPlayedTheFirstLessonIsSuggestedAndNoDriveIsOffered) {
    // Starts directly on the selection, so no attempt has been made and no drive recorded in this
    // session when the buttons are set up.
    Launch("SelectStage", "1_1", {2636, 1080}, R"({"first_start": "false"})");
    Frames(2);
    EXPECT_TRUE(Get("Canvas/LessonGroup1/ClickStage1_1/Next").activeSelf());
    EXPECT_FALSE(Get("Canvas/LessonGroup1/ClickStage1_1/Tick").activeSelf());
    EXPECT_FALSE(Get("Canvas/ClickWatchLastDrive").activeSelf());
}

}  // namespace

namespace {

// Name of the picture an object shows, or an empty string when it has no image or no sprite, so
// that a missing checkbox fails the comparison instead of crashing the test.
std::string SpriteOf(engine::SceneObject& o) {
    auto* image = o.GetComponent<engine::Image>();
    return image && image->sprite ? image->sprite->name : "";
}

// The aids are switched in the options, stored in their own file, and the driving scene follows.
TEST_F(Learning, TheOptionsSwitchTheAidsAndTheDrivingSceneFollows) {
    Launch("MainMenu", "1_1", {2636, 1080}, R"({"first_start": "false"})");
    Frames(2);
    Tap("Canvas/MainMenu/PerformOption");
    Tap("Canvas/OptionMenu/ClickLearningAids");
    ASSERT_TRUE(Get("Canvas/LearningAidsMenu").activeSelf());
    EXPECT_FALSE(Get("Canvas/OptionMenu").activeSelf());
    EXPECT_EQ(
        Comp<engine::TextLabel>("Canvas/LearningAidsMenu/ClickToggleGuideLines/ClickToggleGuideLinesText")
            .text,
        "Guide lines");
    // The starting states differ: guide lines are off until asked for, while progress is on. One
    // tap on each must therefore move them in opposite directions.
    EXPECT_EQ(SpriteOf(Get("Canvas/LearningAidsMenu/ClickToggleGuideLines")), "checkbox_off");
    EXPECT_EQ(SpriteOf(Get("Canvas/LearningAidsMenu/ClickToggleProgress")), "checkbox_on");
    Tap("Canvas/LearningAidsMenu/ClickToggleGuideLines");
    Tap("Canvas/LearningAidsMenu/ClickToggleProgress");
    EXPECT_EQ(SpriteOf(Get("Canvas/LearningAidsMenu/ClickToggleGuideLines")), "checkbox_on");
    EXPECT_EQ(SpriteOf(Get("Canvas/LearningAidsMenu/ClickToggleProgress")), "checkbox_off");
    Tap("Canvas/LearningAidsMenu/ClickLearningAidsOk");
    EXPECT_TRUE(Get("Canvas/OptionMenu").activeSelf());
    EXPECT_FALSE(Get("Canvas/LearningAidsMenu").activeSelf());

    const std::string settingsPath =
        engine::PlayerFiles((dir / "prefs.json").string()).path(engine::PlayerFiles::Kind::LearningSettings);
    // A new object reads the file, which proves that the tap was stored and not just shown on the
    // checkbox.
    EXPECT_TRUE(game::LearningSettings(settingsPath).Get(game::LearningSettings::Aid::GuideLines));
    // The preference file keeps only the game's own keys.
    std::ifstream prefs(dir / "prefs.json");
    const std::string text((std::istreambuf_iterator<char>(prefs)), {});
    EXPECT_EQ(text.find("guide"), std::string::npos);

    // Loads the scene inside the running session instead of calling Launch, so the driving scene
    // has to follow the switches just made in the options.
    game->engine().scenes().LoadScene("PlayCar");
    Frames(2);
    // The guide lines are not shown in P, so a gear has to be engaged before they can be expected.
    Shift("r");
    Frames(2);
    EXPECT_TRUE(Get("GuideLines/GuideLineLeft").activeSelf());
    EXPECT_EQ(book().Get(dm().satageNow).attempts, 0);  // progress was switched off
}

}  // namespace

namespace {

// A preference "file" that is a pipe leaves the folder around it alone: nothing of the learning
// aids is created beside it, and the attempt is still counted for this run.
TEST_F(Learning, BesideAPreferencePipeNothingIsCreated) {
    const std::string fifo = (dir / "prefs.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The session is put together by hand because this test needs the pipe as its preference file,
    // whereas the fixture's usual one is prefs.json.
    app::GameSession::Config c;
    c.headless = true;
    c.dataDir = DS_DATA_DIR;
    c.prefsFile = fifo;
    c.network = false;
    game = std::make_unique<app::GameSession>(c);
    ASSERT_TRUE(game->ok());
    ASSERT_TRUE(game->Start("PlayCar", "1_1"));
    Frames(3);
    EXPECT_EQ(book().Get("1_1").attempts, 1);
    game::LearningSettings& settings = game->learningSettings();
    // Changing a switch is the moment a settings file would be written, so it has to happen before
    // the folder is listed. The new value must still hold in memory for this run.
    settings.Set(game::LearningSettings::Aid::GuideLines, true);
    EXPECT_TRUE(settings.Get(game::LearningSettings::Aid::GuideLines));
    // Goes through everything in the folder, so a file of any name left beside the pipe fails the
    // test, not only the ones the aids are known to use.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string(), "prefs.fifo") << "created " << e.path();
}

}  // namespace
