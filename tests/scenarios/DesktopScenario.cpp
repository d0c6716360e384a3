/*
 * Plays the driving scene as a desktop user would and checks the state the program writes out.
 * Each test builds a JSON list of timed events, and most pass it to Play, which runs the program
 * headless and returns the state at the end of the run. Dump events inside the script save moments
 * on the way, which the tests read back and compare with each other or with fixed values. The last
 * test skips Play because it expects the program to refuse its scripts.
 */
#include <cmath>
#include <string>

#include "tests/scenarios/ScenarioRunner.h"

namespace {

// The real program, headless and scripted, played as on a desktop: keys, the mouse's buttons, a
// game controller and the window's own events, on the real driving scene.
struct DesktopScenario : scenario::Run {
    // The trailing space matters: Play appends the next option straight after this text.
    static constexpr const char* kDrive = "--scene PlayCar --stage free_parking ";

    // Runs `script` (the JSON array's events, without brackets) for `seconds`.
    nlohmann::json Play(const std::string& events, double seconds, const std::string& extra = "") {
        // The brackets are added here, so an empty `events` becomes a valid empty list and the
        // scene simply runs untouched.
        WriteFile("script.json", "[" + events + "]");
        const auto r = Headless(std::string(kDrive) + "--script " + Path("script.json") + " --seconds " +
                                std::to_string(seconds) + " --dump-state " + Path("end.json") + " " + extra);
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // void. Tests check the dumps they read with is_object before relying on them.
        EXPECT_EQ(r.status, 0) << r.output;
        return ReadJson("end.json");
    }
    static double Num(const nlohmann::json& dump, const char* field) {
        return dump["dataManager"][field].get<double>();
    }
    // The screen rectangle [x, y, w, h] of a UI object in a dump.
    static std::array<double, 4> RectOf(const nlohmann::json& dump, const std::string& path) {
        const auto o = Object(dump, path);
        // A missing object gives -1 in all four places, so a comparison fails with a readable
        // value instead of an exception from the JSON library.
        if (o.is_null() || !o.contains("screenRect")) return {-1, -1, -1, -1};
        return {o["screenRect"][0], o["screenRect"][1], o["screenRect"][2], o["screenRect"][3]};
    }
    // A point on the lever's track at `percent` of its height, as a JSON [x, y].
    static std::string OnLever(double percent) {
        // The lever's track at the reference size: x from 250, y from 540, 200 by 400 pixels.
        return "[350," + std::to_string(540 + 4 * percent) + "]";
    }
};

// Makes the same drag twice, from 91 to 62 percent of the track (y 904 to 788), first with the
// left button alone and then with the right one held. Only the right button differs, so it must
// account for the shift.
TEST_F(DesktopScenario, TheLeverTakesTheMouseOnlyWithTheRightButtonHeldAsTheBrakeFinger) {
    // Check the lever is where the script expects it.
    const auto start = Play("", 0.2);
    const auto gear = RectOf(start, "Canvas/Gear");
    ASSERT_EQ(gear[1], 540);
    ASSERT_EQ(gear[3], 400);

    // The text ends with a comma because the second half of the script is joined directly to it.
    const std::string alone = R"({"t":0.5,"mousedown":"left","at":)" + OnLever(91) + "}," +
                              R"({"t":0.6,"move":)" + OnLever(62) + R"(,"finger":0},)" +
                              R"({"t":0.7,"mouseup":"left"},)" + R"({"t":0.8,"dump":")" + Path("alone.json") +
                              R"("},)";
    // The right button goes down before the drag and comes up only after the dump at 3.5, so that
    // dump sees the brake held and the final state at 3.8 sees it released.
    const std::string withRight = R"({"t":3,"mousedown":"right"},)"
                                  R"({"t":3.2,"mousedown":"left","at":)" +
                                  OnLever(91) + "}," + R"({"t":3.3,"move":)" + OnLever(62) +
                                  R"(,"finger":0},)" + R"({"t":3.4,"mouseup":"left"},)" +
                                  R"({"t":3.5,"dump":")" + Path("right.json") + R"("},)" +
                                  R"({"t":3.6,"mouseup":"right"})";
    const auto end = Play(alone + withRight, 3.8);
    const auto a = ReadJson("alone.json");
    ASSERT_TRUE(a.is_object());
    EXPECT_EQ(a["dataManager"]["gearPos"], "p") << "one finger never shifts";
    EXPECT_FALSE(Object(a, "Canvas/Hints/PointerBreakAndGear").is_null()) << "the brake hint explains it";
    EXPECT_FALSE(Object(a, "Canvas/Hints/PointerBreakAndGear/PointerBreakWithAccel").is_null());

    const auto r = ReadJson("right.json");
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["dataManager"]["breakPedal"], true) << "the right button holds the brake";
    EXPECT_EQ(r["dataManager"]["gearPos"], "r");
    EXPECT_TRUE(Object(r, "Canvas/Hints/PointerBreakAndGear").is_null()) << "the moment has passed";
    EXPECT_EQ(end["dataManager"]["breakPedal"], false);
}

// The key is held from 0.3 to 1.65 seconds, long enough to reach full lock. The second dump comes
// 0.15 seconds after the release, to catch the wheel in between, and the run ends 0.75 seconds
// after it, when the wheel must be centred.
TEST_F(DesktopScenario, AReleasedSteeringKeyBringsTheWheelBackAtAStandstill) {
    const std::string events = R"({"t":0.3,"keydown":"right"},{"t":1.6,"dump":")" + Path("lock.json") +
                               R"("},{"t":1.65,"keyup":"right"},{"t":1.8,"dump":")" + Path("half.json") +
                               R"("})";
    const auto end = Play(events, 2.4);
    const auto lock = ReadJson("lock.json"), half = ReadJson("half.json");
    ASSERT_TRUE(lock.is_object());
    ASSERT_TRUE(half.is_object());
    EXPECT_NEAR(Num(lock, "handleAngle"), -45, 1e-3) << "a held key reaches full lock";
    EXPECT_NEAR(Num(lock, "speed"), 0, 1e-6) << "the car stands: the wheel's spring does nothing";
    EXPECT_GT(std::fabs(Num(half, "handleAngle")), 5) << "on its way back, not a jump";
    EXPECT_LT(std::fabs(Num(half, "handleAngle")), 40);
    EXPECT_NEAR(Num(end, "handleAngle"), 0, 1e-3);
}

// The trigger is pulled before the shoulder button is pressed, since going from P to R needs the
// brake. Left on the stick is negative while the angle to the left is positive, so -0.5 gives
// +22.5 of 45.
TEST_F(DesktopScenario, AControllerSteersBrakesShiftsAndGoesBack) {
    const std::string events = R"({"t":0.2,"pad":"added"},)"
                               R"({"t":0.3,"pad":"axis","axis":"leftx","value":-0.5},)"
                               R"({"t":1.0,"pad":"axis","axis":"triggerleft","value":1},)"
                               R"({"t":1.2,"pad":"button","button":"rightshoulder"},)"
                               R"({"t":1.5,"dump":")" +
                               Path("pad.json") +
                               R"("},)"
                               R"({"t":1.6,"pad":"removed"},)"
                               R"({"t":1.8,"dump":")" +
                               Path("unplugged.json") +
                               R"("},)"
                               R"({"t":2.0,"pad":"added"},)"
                               R"({"t":2.1,"pad":"button","button":"b"})";
    const auto end = Play(events, 2.6);
    const auto pad = ReadJson("pad.json"), gone = ReadJson("unplugged.json");
    ASSERT_TRUE(pad.is_object());
    ASSERT_TRUE(gone.is_object());
    // Half left is half the wheel's 520 degrees: a quarter... of 45 at the front wheels, to the left.
    EXPECT_NEAR(Num(pad, "handleAngle"), 22.5, 1e-2);
    EXPECT_EQ(pad["dataManager"]["breakPedal"], true);
    EXPECT_EQ(pad["dataManager"]["gearPos"], "r");
    // The script never sends the trigger back to zero, so unplugging alone has to release the
    // brake.
    EXPECT_EQ(gone["dataManager"]["breakPedal"], false) << "a pulled controller holds nothing";
    EXPECT_EQ(end["scene"], "SelectStage") << "B is Back";
}

TEST_F(DesktopScenario, AResizedWindowIsLaidOutAsIfTheGameHadStartedAtThatSize) {
    const auto resized = Play(R"({"t":0.3,"window":"resize","size":[1280,720]},{"t":0.5,"screenshot":")" +
                                  Path("resized.png") + R"("})",
                              0.6);
    const auto fresh = Play("", 0.6, "--size 1280x720");
    ASSERT_TRUE(resized.is_object());
    ASSERT_TRUE(fresh.is_object());
    int compared = 0;
    // The fresh run supplies the list of objects. One that is missing after the resize comes back
    // from RectOf as -1s and cannot match a rectangle wider than half a pixel.
    for (const auto& o : fresh["objects"]) {
        if (!o.contains("screenRect")) continue;
        const auto path = o["path"].get<std::string>();
        const auto a = RectOf(resized, path);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(a[i], o["screenRect"][i].get<double>(), 1.5) << path << " " << i;
        ++compared;
    }
    // Without a minimum count the loop would also pass if it had compared nothing.
    EXPECT_GE(compared, 8) << "the controls, the hints' parents and the canvas";
    EXPECT_EQ(RectOf(resized, "Canvas")[2], 1280);
    EXPECT_TRUE(std::filesystem::exists(Path("resized.png")));
}

// Script times keep running while the game's clock stands, so the dumps at 1.6 and 2.5 are both
// written during the pause. Regaining focus at 2.7 does not resume the game, because the window
// was minimised at 2.6; only the restore at 3.0 does. The dump at 3.5 therefore reads 1.5 + 0.5 =
// 2.0 seconds of game time.
TEST_F(DesktopScenario, LosingFocusPausesTheClockThePhysicsAndTheDrawing) {
    // Into D with the keys (the brake held for R), then the car creeps.
    const std::string intoD = R"({"t":0.2,"keydown":"space"},{"t":0.3,"key":"e"},{"t":0.4,"key":"e"},)"
                              R"({"t":0.5,"keyup":"space"},{"t":0.6,"key":"e"},)";
    const std::string events = intoD + R"({"t":1.5,"window":"focus-lost"},{"t":1.6,"dump":")" +
                               Path("a.json") + R"("},{"t":2.5,"dump":")" + Path("b.json") +
                               R"("},{"t":2.6,"window":"minimized"},{"t":2.7,"window":"focus-gained"},)"
                               R"({"t":2.8,"dump":")" +
                               Path("c.json") + R"("},{"t":3.0,"window":"restored"},{"t":3.5,"dump":")" +
                               Path("d.json") + R"("})";
    Play(events, 3.6);
    const auto a = ReadJson("a.json"), b = ReadJson("b.json"), c = ReadJson("c.json"), d = ReadJson("d.json");
    ASSERT_TRUE(a.is_object() && b.is_object() && c.is_object() && d.is_object());
    // The car creeps without a pedal only once it is in D, and the position checks below depend on
    // that.
    ASSERT_EQ(a["dataManager"]["gearPos"], "d");
    EXPECT_NEAR(a["time"].get<double>(), 1.5, 0.02);
    EXPECT_EQ(a["time"], b["time"]) << "the clock stands";
    EXPECT_EQ(a["frame"], b["frame"]) << "no frame runs";
    EXPECT_EQ(Object(a, "CarImage")["position"], Object(b, "CarImage")["position"]) << "the car stands";
    EXPECT_EQ(b["time"], c["time"]) << "focused but still minimised";
    EXPECT_NEAR(d["time"].get<double>(), 2.0, 0.02) << "resumed where it was";
    // Shows that the car does move when the clock runs; a car that never moved would also pass the
    // standstill check above.
    EXPECT_NE(Object(c, "CarImage")["position"], Object(d, "CarImage")["position"]);
}

TEST_F(DesktopScenario, BadWindowPadAndMouseEventsAreNamed) {
    struct Case {
        const char* event;
        const char* mentions;
    };
    // Each entry pairs one faulty event with the field its error message must name. They cover a
    // missing or too small size, unknown names, an axis value out of range, and a position given
    // with the right button.
    const Case cases[] = {
        {R"({"t":1,"window":"resize"})", "size"},
        {R"({"t":1,"window":"resize","size":[1,1]})", "size"},
        {R"({"t":1,"window":"wobble"})", "window"},
        {R"({"t":1,"pad":"axis","axis":"leftx","value":3})", "value"},
        {R"({"t":1,"pad":"axis","axis":"elbow","value":0})", "axis"},
        {R"({"t":1,"pad":"button","button":"z"})", "button"},
        {R"({"t":1,"mousedown":"fourth"})", "mousedown"},
        {R"({"t":1,"mousedown":"right","at":[1,2]})", "at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        WriteFile("bad.json", std::string("[") + c.event + "]");
        // The event is due at 1 second but the run lasts 0.1, so the error has to come from
        // checking the script, not from playing it.
        const auto r = Headless("--seconds 0.1 --script " + Path("bad.json"));
        EXPECT_EQ(r.status, 2) << r.output;
        // Events are counted from zero and each script holds just one.
        EXPECT_NE(r.output.find("script event 0"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output;
    }
}

}  // namespace
