/*
 * Checks the shipped course files and the reader that loads them. The CourseFiles tests go through
 * every stage on disk: that it parses cleanly, that its targets, boxes and arrows suit the car and
 * the stage flow, and that a simulated drive along its path keeps to the asphalt. The CourseParse
 * and CourseLoad tests instead start from one small valid course, change it in memory and compare
 * the resulting errors, warnings or log lines. Parse hands back its error and warnings, while Load
 * logs them and returns a course in either case, which is why the two are tested apart. The last
 * test covers the upright bounds that the hold box rules rest on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/StageGame/Autopilot/CarKinematics.h"
#include "game/StageGame/Course.h"
#include "tests/unit/game/StageGame/CourseRun.h"

using game::Course;
using game::TargetKind;
using nlohmann::json;

namespace {

// Collects what the log says while a test runs.
struct LogCapture {
    // Everything logged above or below Info level, in the order it arrived; tests count these
    // lines, so ordinary messages must not get in.
    std::vector<std::string> lines;
    int id = 0;
    LogCapture() {
        engine::Log::SetStderrEnabled(false);
        // The sink holds a pointer to this object, so a LogCapture has to stay where it was
        // created and must not be copied.
        id = engine::Log::AddSink([this](engine::Log::Level level, std::string_view line) {
            if (level != engine::Log::Level::Info) lines.emplace_back(line);
        });
    }
    ~LogCapture() {
        // Runs before lines is destroyed, so no message can reach a dead vector. Stderr comes back
        // on even when a test leaves early through a failed ASSERT.
        engine::Log::RemoveSink(id);
        engine::Log::SetStderrEnabled(true);
    }
};

// Has to match the course folder exactly: the first test fails both for a stage listed here
// without a file and for a file not listed here.
const char* const kAllStages[] = {"1_1", "1_2", "2_1", "2_2", "2_3", "2_4",         "3_1",
                                  "3_2", "3_3", "3_4", "3_5", "3_6", "free_parking"};

// Load gives an empty course for a broken file rather than failing, so a test using this may find
// nothing to loop over. The parse error itself is reported by the test that calls Parse directly.
Course LoadStage(const std::string& stage) {
    return Course::Load(coursetest::ReadText(coursetest::CoursePath(stage)), stage + ".json");
}

TEST(CourseFiles, EveryStageLoadsWithoutWarningsUnderItsOwnName) {
    for (const char* stage : kAllStages) {
        SCOPED_TRACE(stage);
        const std::string text = coursetest::ReadText(coursetest::CoursePath(stage));
        // ReadText returns empty text for a missing file, and this turns that into a message with
        // the path. Being an ASSERT, it ends the whole test at the first missing stage.
        ASSERT_FALSE(text.empty()) << "missing " << coursetest::CoursePath(stage);
        const auto parsed = Course::Parse(text);
        ASSERT_TRUE(parsed.course) << parsed.error;
        // The message is only built when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(parsed.warnings.empty()) << parsed.warnings.front();
        // Catches a file copied from another stage whose stage field was left unchanged.
        EXPECT_EQ(parsed.course->stage, stage);
        EXPECT_FALSE(parsed.course->paved.empty());
        EXPECT_FALSE(parsed.course->obstacles.empty());
    }
    // Nothing else may sit in the folder: a stray or misnamed file would never be loaded.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(DS_SOURCE_DIR) + "/data/courses")) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        // Compares the name without its extension, so 2_3.json is looked up as "2_3". The list
        // holds C strings, but comparing them with a std::string compares the text, not the
        // pointers.
        EXPECT_NE(std::find(std::begin(kAllStages), std::end(kAllStages), name), std::end(kAllStages))
            << "unexpected course file " << entry.path();
    }
}

// Fixes the table of target kinds by stage. A hold box as first target has to be stood in before
// the final area counts, whereas None makes the final target live at once.
TEST(CourseFiles, TargetsHaveTheKindsTheStageFlowNeeds) {
    struct Case {
        const char* stage;
        TargetKind first;
        TargetKind final;
    };
    const Case cases[] = {
        {"1_1", TargetKind::Area, TargetKind::Area},          {"1_2", TargetKind::Area, TargetKind::Area},
        {"2_1", TargetKind::None, TargetKind::Area},          {"2_2", TargetKind::None, TargetKind::Area},
        {"2_3", TargetKind::None, TargetKind::Box},           {"2_4", TargetKind::Area, TargetKind::Area},
        {"3_1", TargetKind::Box, TargetKind::Area},           {"3_2", TargetKind::Box, TargetKind::Area},
        {"3_3", TargetKind::Box, TargetKind::Area},           {"3_4", TargetKind::Box, TargetKind::Area},
        {"3_5", TargetKind::Box, TargetKind::Area},           {"3_6", TargetKind::Box, TargetKind::Area},
        {"free_parking", TargetKind::None, TargetKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        const Course course = LoadStage(c.stage);
        // Compared by name so that a failure prints the kinds as words rather than as bare enum
        // values.
        EXPECT_STREQ(Course::KindName(course.firstTarget.kind), Course::KindName(c.first));
        EXPECT_STREQ(Course::KindName(course.finalTarget.kind), Course::KindName(c.final));
    }
}

// A hold box has to take the whole car with a margin, yet not so much that stopping in it asks
// for no care; every box needs a hold in the stored path, and lessons need a path at all.
TEST(CourseFiles, HoldBoxesFitTheCarAndThePathHoldsInEach) {
    // With these sizes the short side of a box must be from 7.5 to 9.75 units and the long side
    // from 18.3 to 32.6. A box of 8 by 19.6, as in the small course further down, fits both.
    const float carWidth = 6.5f, carLength = 16.3f;
    for (const char* stage : kAllStages) {
        SCOPED_TRACE(stage);
        const Course course = LoadStage(stage);
        int boxes = 0;
        for (const auto* target : {&course.firstTarget, &course.finalTarget}) {
            if (target->kind != TargetKind::Box) continue;
            ++boxes;
            const auto b = target->rect.UprightBounds();
            // Taking the smaller and larger extent lets the same limits serve boxes that lie along
            // either axis.
            const float shortSide = std::min(b[1].x - b[0].x, b[1].y - b[0].y);
            const float longSide = std::max(b[1].x - b[0].x, b[1].y - b[0].y);
            EXPECT_GE(shortSide, carWidth + 1.0f);
            EXPECT_LE(shortSide, carWidth * 1.5f);
            EXPECT_GE(longSide, carLength + 2.0f);
            EXPECT_LE(longSide, carLength * 2.0f);  // a parallel space is at most two car lengths
        }
        // Each box needs its own hold, as the car must stand still in it through the countdown; a
        // hold more or less would put the path out of step with the targets.
        const auto holds = std::count_if(course.autopilot.begin(), course.autopilot.end(),
                                         [](const game::PathLeg& l) { return l.hold; });
        EXPECT_EQ(holds, boxes);
        // Only free parking may come without a path, since no lesson has to be driven there.
        if (std::string(stage) != "free_parking") {
            EXPECT_FALSE(course.autopilot.empty());
        }
    }
}

// A road arrow under the car or just ahead of its nose at the start looks like part of the car.
TEST(CourseFiles, NoRoadArrowLiesUnderOrJustAheadOfTheCarAtTheStart) {
    // The car's footprint at the start (its origin is the rear axle) and 8 units of road ahead.
    const std::array<engine::Vec2, 4> startAndAhead = {engine::Vec2{-3.6f, -3.2f}, engine::Vec2{3.6f, -3.2f},
                                                       engine::Vec2{3.6f, 13.5f + 8},
                                                       engine::Vec2{-3.6f, 13.5f + 8}};
    for (const char* stage : kAllStages) {
        SCOPED_TRACE(stage);
        // The loaded course is a temporary. It lives through the loop because the range refers
        // directly to its data member; a function returning a reference in its place would not
        // keep it alive.
        for (const auto& m : LoadStage(stage).markings) {
            // Lines and painted rectangles may lie under the car, as the start can itself be a
            // marked space.
            if (m.kind != game::MarkingKind::Arrow) continue;
            // Overlaps counts touching as contact, so an arrow whose edge just meets the end of
            // the zone at y = 21.5 fails too.
            EXPECT_FALSE(coursetest::Overlaps(startAndAhead, m.rect.Corners()))
                << "arrow at " << m.rect.pos.x << ", " << m.rect.pos.y;
        }
    }
}

// Asphalt is where the road is: the car, driven along the stored path, never leaves it (the
// drawing of the ground follows kerbs and bends rather than covering the course's whole extent).
TEST(CourseFiles, TheDrivenPathStaysOnAsphalt) {
    for (const char* stage : kAllStages) {
        SCOPED_TRACE(stage);
        const Course course = LoadStage(stage);
        // A point is on asphalt if at least one upright rectangle or one turned strip holds it,
        // edges included, so pieces that merely meet leave no gap between them.
        auto paved = [&](engine::Vec2 p) {
            for (const auto& a : course.paved)
                if (p.x >= a.min.x && p.x <= a.max.x && p.y >= a.min.y && p.y <= a.max.y) return true;
            for (const auto& s : course.pavedStrips) {
                // Turns the point back by the strip's rotation, so the strip becomes upright
                // around the origin. For a strip 12.6 wide turned by 30 degrees, a point 6 units
                // from its centre along its length becomes (6, 0), inside the half-width of 6.3.
                const engine::Vec2 local = engine::Rotate(p - s.pos, -s.rotationDeg);
                if (std::abs(local.x) <= s.size.x / 2 && std::abs(local.y) <= s.size.y / 2) return true;
            }
            return false;
        };
        // Only the ground is judged here; whether the run cleared its targets or hit something is
        // not looked at.
        const coursetest::RunResult run = coursetest::DriveCourse(course);
        int off = 0;
        // Every third state is about one look each half second, which keeps the many point checks
        // affordable.
        for (size_t i = 0; i < run.trace.size(); i += 3) {
            for (const engine::Vec2& v : game::CarKinematics::WorldPolygon(run.trace[i])) {
                // The counter is only reached for points off the asphalt, and only the first three
                // are printed. The rest are still counted, so the check after the loop shows how
                // bad it is.
                if (!paved(v) && off++ < 3)
                    ADD_FAILURE() << "grass under the car at " << v.x << ", " << v.y << " after " << i / 60.0f
                                  << " s";
            }
        }
        EXPECT_EQ(off, 0);
    }
}

TEST(CourseFiles, TheStartIsClearOfEveryObstacleAndTarget) {
    // The rear axle at the origin with heading 0, which is where a run starts.
    const auto car = game::CarKinematics::WorldPolygon({0, 0}, 0);
    for (const char* stage : kAllStages) {
        SCOPED_TRACE(stage);
        const Course course = LoadStage(stage);
        // One unit of clear space is required, not just the absence of contact; Distance gives 0
        // for both touching and overlapping.
        for (const auto& o : course.obstacles)
            EXPECT_GE(coursetest::Distance(car, o.rect.Corners()), 1.0f) << coursetest::Describe(o);
        // A target under the car at the start would be reached before the driver has moved.
        for (const auto* target : {&course.firstTarget, &course.finalTarget}) {
            // A target of kind None has no place on the course, so its rectangle means nothing.
            if (target->kind != TargetKind::None) {
                EXPECT_FALSE(coursetest::Overlaps(car, target->rect.Corners()));
            }
        }
    }
}

// A small valid course; each bad case below breaks one thing in it.
json BaseCourse() {
    // Parsed afresh on each call, so a change made by one case cannot leak into the next. Title,
    // colour, rotation and speed are left out on purpose for the test of defaults. Leg 0 drives
    // and leg 1 holds, and the field paths in the expected errors count on that order.
    return json::parse(R"({
        "stage": "2_3", "paved": [[-10, -10, 10, 50]],
        "obstacles": [{"kind": "cone", "pos": [5, 30], "size": [1.1, 1.1]}],
        "markings": [{"kind": "line", "from": [0, 0], "to": [0, 10]}],
        "firstTarget": {"kind": "none"},
        "finalTarget": {"kind": "box", "pos": [0, 20], "size": [8, 19.6]},
        "autopilot": [{"gear": "d", "to": [0, 15], "stop": true}, {"hold": true}]})");
}

// Covers the values a course gets for fields it does not give. The counts are asserted before the
// elements are read, as indexing an empty vector would be undefined.
TEST(CourseParse, ASmallCourseReadsWithItsDefaults) {
    const auto parsed = Course::Parse(BaseCourse().dump());
    ASSERT_TRUE(parsed.course) << parsed.error;
    const Course& c = *parsed.course;
    EXPECT_EQ(c.title, "2_3");  // no title: the stage id
    ASSERT_EQ(c.obstacles.size(), 1u);
    EXPECT_EQ(c.obstacles[0].kind, game::ObstacleKind::Cone);
    EXPECT_EQ(c.obstacles[0].rect.rotationDeg, 0.0f);
    ASSERT_EQ(c.markings.size(), 1u);
    EXPECT_EQ(c.markings[0].color, "white");
    EXPECT_EQ(c.finalTarget.kind, TargetKind::Box);
    ASSERT_EQ(c.autopilot.size(), 2u);
    EXPECT_EQ(c.autopilot[0].speed, 1.0f);  // creeping unless a leg says more
    EXPECT_TRUE(c.autopilot[0].stop);
    EXPECT_TRUE(c.autopilot[1].hold);
}

TEST(CourseParse, ThePopupArrowAndTurnedStripsOfAsphaltAreRead) {
    json j = BaseCourse();
    // Both fields are optional: without them the course still parses, and they read as empty.
    EXPECT_TRUE(Course::Parse(j.dump()).course->popupArrow.empty());
    EXPECT_TRUE(Course::Parse(j.dump()).course->pavedStrips.empty());
    j["popupArrow"] = "ahead_left";
    // Unlike paved, which takes two corners, a strip is given by position, size and rotation,
    // since corners alone could not describe a turned one.
    j["pavedStrips"] = json::parse(R"([{"pos": [3, 4], "size": [12.6, 7], "rotation": 30}])");
    const auto parsed = Course::Parse(j.dump());
    ASSERT_TRUE(parsed.course) << parsed.error;
    EXPECT_EQ(parsed.course->popupArrow, "ahead_left");
    ASSERT_EQ(parsed.course->pavedStrips.size(), 1u);
    EXPECT_EQ(parsed.course->pavedStrips[0].pos, engine::Vec2(3, 4));
    EXPECT_EQ(parsed.course->pavedStrips[0].size, engine::Vec2(12.6f, 7));
    EXPECT_EQ(parsed.course->pavedStrips[0].rotationDeg, 30.0f);
    // The new fields must be known to the reader; otherwise they would turn up here as unknown.
    EXPECT_TRUE(parsed.warnings.empty());
}

// Each case damages one thing and names the error it must give, field path included, so that
// whoever edits a course file is led to the right entry.
TEST(CourseParse, BrokenCoursesNameTheFaultyField) {
    struct Case {
        const char* what;
        // Changes the document in place, before it is turned back into text and parsed.
        std::function<void(json&)> spoil;
        const char* error;
    };
    const Case cases[] = {
        {"root not an object", [](json& j) { j = json::array(); }, "course: expected an object"},
        {"no stage", [](json& j) { j.erase("stage"); }, "stage: missing"},
        {"stage a number", [](json& j) { j["stage"] = 23; }, "stage: expected a string"},
        {"paved not a list", [](json& j) { j["paved"] = "asphalt"; }, "paved: expected an array"},
        {"paved rectangle of three",
         [](json& j) {
             // A list of plain numbers in braces becomes a JSON array, here one number short.
             j["paved"][0] = {0, 0, 1};
         },
         "paved[0]: expected [x0, y0, x1, y1]"},
        {"paved inside out",
         [](json& j) {
             // The left edge, 10, lies to the right of the right edge, -10; the reader refuses
             // this rather than swapping the two.
             j["paved"][0] = {10, 0, -10, 5};
         },
         "paved[0]: needs x0 < x1"},
        {"unknown pop-up arrow", [](json& j) { j["popupArrow"] = "up_left"; },
         "popupArrow: unknown arrow \"up_left\""},
        {"pop-up arrow a number", [](json& j) { j["popupArrow"] = 3; }, "popupArrow: expected a string"},
        {"paved strip without size",
         [](json& j) {
             // The explicit json::array keeps the outer level a list; inside it is one object that
             // has pos but no size.
             j["pavedStrips"] = json::array({{{"pos", {0, 0}}}});
         },
         "pavedStrips[0].size: missing"},
        {"paved strip not a list", [](json& j) { j["pavedStrips"] = 5; }, "pavedStrips: expected an array"},
        {"no obstacles", [](json& j) { j.erase("obstacles"); }, "obstacles: missing"},
        {"unknown obstacle", [](json& j) { j["obstacles"][0]["kind"] = "tree"; },
         "obstacles[0].kind: unknown kind \"tree\""},
        {"obstacle without pos", [](json& j) { j["obstacles"][0].erase("pos"); },
         "obstacles[0].pos: missing"},
        {"pos as text", [](json& j) { j["obstacles"][0]["pos"] = "5,30"; },
         "obstacles[0].pos: expected [x, y]"},
        {"flat obstacle",
         [](json& j) {
             // Zero is refused as well as negative values: a flat rectangle would have edges of no
             // length, which the distance functions divide by.
             j["obstacles"][0]["size"] = {1.1, 0};
         },
         "obstacles[0].size: width and height must be positive"},
        {"rotation as text", [](json& j) { j["obstacles"][0]["rotation"] = "45"; },
         "obstacles[0].rotation: expected a number"},
        {"car colour out of range", [](json& j) { j["obstacles"][0]["color"] = 12; }, "obstacles[0].color"},
        {"unknown marking", [](json& j) { j["markings"][0]["kind"] = "zebra"; },
         "markings[0].kind: unknown kind \"zebra\""},
        {"line without end", [](json& j) { j["markings"][0].erase("to"); }, "markings[0].to: missing"},
        {"unknown paint", [](json& j) { j["markings"][0]["color"] = "pink"; },
         "markings[0].color: unknown color \"pink\""},
        {"no first target", [](json& j) { j.erase("firstTarget"); }, "firstTarget: missing"},
        {"unknown target", [](json& j) { j["finalTarget"]["kind"] = "circle"; },
         "finalTarget.kind: unknown kind \"circle\""},
        {"box without size", [](json& j) { j["finalTarget"].erase("size"); }, "finalTarget.size: missing"},
        {"no autopilot", [](json& j) { j.erase("autopilot"); }, "autopilot: missing"},
        {"leg in park", [](json& j) { j["autopilot"][0]["gear"] = "p"; },
         "autopilot[0].gear: unknown gear \"p\""},
        {"leg without target", [](json& j) { j["autopilot"][0].erase("to"); }, "autopilot[0].to: missing"},
        {"leg too fast", [](json& j) { j["autopilot"][0]["speed"] = 3; },
         "autopilot[0].speed: must be from 1"},
        {"leg below creep", [](json& j) { j["autopilot"][0]["speed"] = 0.5; },
         "autopilot[0].speed: must be from 1"},
        {"stop as text", [](json& j) { j["autopilot"][0]["stop"] = "yes"; },
         "autopilot[0].stop: expected true or false"},
        {"hold false", [](json& j) { j["autopilot"][1]["hold"] = false; }, "autopilot[1].hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json j = BaseCourse();
        c.spoil(j);
        const auto parsed = Course::Parse(j.dump());
        // A faulty course gives no course at all, not one with the bad entry dropped.
        EXPECT_FALSE(parsed.course);
        // Looks for the expected text anywhere in the error, so a case may give just the field
        // path where the rest of the wording does not matter.
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << "got: " << parsed.error;
    }
    // Text that fails before any field can be looked at: nothing at all, an unclosed object, plain
    // words and a trailing comma, which JSON does not allow. The empty text is also what a missing
    // file reads as.
    for (const char* text : {"", "{", "not json", "{\"stage\": \"1_1\",}"}) {
        SCOPED_TRACE(text);
        const auto parsed = Course::Parse(text);
        EXPECT_FALSE(parsed.course);
        // Only the start is fixed, leaving what follows free to describe the syntax error.
        EXPECT_TRUE(parsed.error.starts_with("not valid JSON")) << parsed.error;
    }
}

TEST(CourseParse, AMisspeltOptionalFieldIsAWarning) {
    json j = BaseCourse();
    // The correct field is removed first, so that the misspelt one is the only mention of a stop.
    j["autopilot"][0].erase("stop");
    j["autopilot"][0]["stp"] = true;  // would otherwise drive on silently
    j["obstacles"][0]["rotaton"] = 30;
    const auto parsed = Course::Parse(j.dump());
    ASSERT_TRUE(parsed.course) << parsed.error;
    // The misspelt field has no effect, so the leg falls back to not stopping; the warning is the
    // only sign of the mistake.
    EXPECT_FALSE(parsed.course->autopilot[0].stop);
    // The order is checked too: the obstacle's warning comes before the leg's, although the leg
    // was changed first above.
    ASSERT_EQ(parsed.warnings.size(), 2u);
    EXPECT_NE(parsed.warnings[0].find("obstacles[0].rotaton: unknown field"), std::string::npos)
        << parsed.warnings[0];
    EXPECT_NE(parsed.warnings[1].find("autopilot[0].stp: unknown field"), std::string::npos)
        << parsed.warnings[1];
}

TEST(CourseLoad, ABrokenFileIsLoggedOnceByNameAndGivesAnEmptyCourse) {
    // Has to exist before Load is called, since the log lines are written during that call.
    LogCapture log;
    json j = BaseCourse();
    j["obstacles"][0]["kind"] = "tree";
    const Course course = Course::Load(j.dump(), "2_3.json");
    // A second line for the same fault would fail here, as would none. It is an ASSERT because the
    // next checks read the first line.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("2_3.json"), std::string::npos);
    EXPECT_NE(log.lines[0].find("obstacles[0].kind"), std::string::npos);
    // Nothing read before the fault may survive: the small course has a box as its final target,
    // yet the result has none.
    EXPECT_TRUE(course.obstacles.empty());
    EXPECT_TRUE(course.autopilot.empty());
    EXPECT_EQ(course.firstTarget.kind, TargetKind::None);
    EXPECT_EQ(course.finalTarget.kind, TargetKind::None);
}

// The counterpart to the broken file: an unknown field costs one log line, and the course is used
// all the same.
TEST(CourseLoad, WarningsAreLoggedAndTheCourseIsKept) {
    LogCapture log;
    json j = BaseCourse();
    // At the top level the path is just the field name, so the line reads as file name, field and
    // problem.
    j["colour"] = "red";
    const Course course = Course::Load(j.dump(), "2_3.json");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("2_3.json: colour: unknown field"), std::string::npos) << log.lines[0];
    EXPECT_EQ(course.obstacles.size(), 1u);
}

// A hold box is tested against its upright bounds: a rotated box counts by the rectangle around it.
TEST(CourseRect, UprightBoundsEncloseTheRotatedRectangle) {
    struct Case {
        float rotation;
        engine::Vec2 min, max;
    };
    // For the 10 by 2 rectangle this is 6 / 1.414, about 4.24, so around the centre (3, 4) the
    // bounds run from about (-1.24, -0.24) to (7.24, 8.24).
    const float d = (5.0f + 1.0f) / std::sqrt(2.0f);  // at 45° each half-extent is (w/2 + h/2)/√2
    // The expected corners are relative to the rectangle's centre. A quarter turn either way swaps
    // the half-extents 5 and 1, so 90 and -90 must give the same bounds.
    const Case cases[] = {
        {0, {-5, -1}, {5, 1}},
        {90, {-1, -5}, {1, 5}},
        {-90, {-1, -5}, {1, 5}},
        {45, {-d, -d}, {d, d}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        // Placed away from the origin, so that bounds which forgot to add the position would fail.
        const game::CourseRect r{{3, 4}, {10, 2}, c.rotation};
        const auto b = r.UprightBounds();
        // A small tolerance is needed because the sine and cosine of a quarter turn are not exact
        // in floating point.
        EXPECT_NEAR(b[0].x, 3 + c.min.x, 1e-4);
        EXPECT_NEAR(b[0].y, 4 + c.min.y, 1e-4);
        EXPECT_NEAR(b[1].x, 3 + c.max.x, 1e-4);
        EXPECT_NEAR(b[1].y, 4 + c.max.y, 1e-4);
    }
}

}  // namespace
