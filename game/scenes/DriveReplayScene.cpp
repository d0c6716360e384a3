/*
 * Builds the scene that plays back a recorded drive: the course, the driven path, the hold
 * outlines, a car, and a bar and buttons over them. The record decides the stage and, with the
 * course, the area to show. The camera framing then gives the world size of a pixel, from which
 * line widths and the car's scale are worked out, so the camera is set up before path and car. A
 * DriveReplay component gets pointers to the car, labels and marks, and the buttons call it.
 * Without a record the course and the controls are still built.
 */
#include "game/scenes/DriveReplayScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"
#include "game/Learning/DriveRecord.h"
#include "game/Learning/DriveReplay.h"
#include "game/Learning/ProgressBook.h"
#include "game/Learning/ReplayView.h"
#include "game/Main/GameTexts.h"
#include "game/StageGame/CarMotion/CarGeometry.h"
#include "game/scenes/PlayCar/CourseBuild.h"
#include "game/scenes/SceneBuild.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec2;

// Higher orders are drawn over lower ones. With the offsets used below this gives path edge 11,
// path 12, holds 13, car ring 19, car 20 and crash mark 30.
constexpr int kOrderPath = 12;
constexpr int kOrderHold = 13;
constexpr int kOrderCar = 20;
constexpr int kOrderMark = 30;

// The path's colours are none of the cars' (white, silver, black, red, orange, yellow, green,
// light and dark blue, purple), and each line lies on a dark edge, so the car stays visible on its
// own path whichever colour the player chose.
const engine::Color kForward = engine::Color::RGBA8(255, 56, 196);
const engine::Color kReverse = engine::Color::RGBA8(0, 236, 216);
const engine::Color kPathEdge = engine::Color::RGBA8(20, 24, 30, 230);
const engine::Color kCarRing = engine::Color::RGBA8(255, 255, 255);
// The replay's car is never shorter than this at 1080 lines, however far the course is seen from.
constexpr float kMinCarLengthPx = 28;
const engine::Color kHold = engine::Color::RGBA8(63, 208, 122, 255);
const engine::Color kText = engine::Color::RGBA8(244, 246, 248);
const engine::Color kBar = engine::Color::RGBA8(17, 22, 29, 200);

bool Reversing(const DriveSample& s) {
    // Only 'r' counts as reverse; a sample with another gear value is drawn in the forward colour.
    return s.gear == 'r';
}

// The path as lines of one colour per stretch driven in one direction.
void BuildPath(engine::Scene& scene, const DriveRecord& record, float widthWorld, float minSpacing) {
    SceneObject& paths = scene.CreateObject("ReplayPath");
    const auto& samples = record.samples;
    size_t start = 0;
    int n = 0;
    while (start < samples.size()) {
        // Finds the first sample driven the other way. Five samples going forward, forward,
        // reverse, reverse, forward give stretches that start at 0, 2 and 4 and end on points 2, 4
        // and 4. An empty record makes no stretch at all.
        size_t end = start + 1;
        while (end < samples.size() && Reversing(samples[end]) == Reversing(samples[start])) ++end;
        // Each stretch ends on the first point of the next, so the line has no gaps.
        const size_t last = std::min(end, samples.size() - 1);
        SceneObject& o = scene.CreateObject("ReplayPath_" + std::to_string(n++), &paths);
        auto& line = o.AddComponent<engine::LineRenderer>();
        line.widthWorld = widthWorld;
        line.color = Reversing(samples[start]) ? kReverse : kForward;
        line.sortingOrder = kOrderPath;
        SceneObject& edgeObj = scene.CreateObject("Edge", &o);
        auto& edge = edgeObj.AddComponent<engine::LineRenderer>();
        // The edge is 1.8 times as wide and lies one order lower, so 0.4 of the line's width shows
        // on either side.
        edge.widthWorld = widthWorld * 1.8f;
        edge.color = kPathEdge;
        edge.sortingOrder = kOrderPath - 1;
        // Points closer than a couple of pixels add nothing to see and only cost drawing (a car
        // creeping off gives many).
        std::vector<engine::Vec3> points;
        Vec2 prev = samples[start].position;
        points.push_back({prev.x, prev.y, 0});
        for (size_t i = start + 1; i <= last; ++i) {
            const Vec2 p = samples[i].position;
            // Distance is measured from the last point kept, not from the previous sample, so slow
            // movement still adds up to a new point. The last point is kept however close it is,
            // because the next stretch begins there.
            if ((p - prev).SqrLength() < minSpacing * minSpacing && i != last) continue;
            points.push_back({p.x, p.y, 0});
            prev = p;
        }
        edge.SetPositions(points);
        line.SetPositions(points);
        start = end;
    }
}

// Where the car stood when a hold countdown ended: its outline, drawn over the box.
void BuildHolds(engine::Scene& scene, const DriveRecord& record) {
    const auto& outline = CarGeometry::kOutline;
    for (size_t h = 0; h < record.holds.size(); ++h) {
        SceneObject& o = scene.CreateObject("HoldPose_" + std::to_string(h));
        o.transform().SetPosition({record.holds[h].position.x, record.holds[h].position.y, 0});
        o.transform().SetRotation(record.holds[h].headingDeg);
        auto& line = o.AddComponent<engine::LineRenderer>();
        // The outline is given in the car's own coordinates, so the object's position and heading
        // set above put it in place.
        line.useWorldSpace = false;
        line.widthWorld = 0.5f;
        line.color = kHold;
        line.sortingOrder = kOrderHold;
        std::vector<engine::Vec3> points;
        for (Vec2 v : outline) points.push_back({v.x, v.y, 0});
        // The first corner is repeated to close the outline.
        points.push_back({outline[0].x, outline[0].y, 0});
        line.SetPositions(points);
    }
}

// Everything worth seeing: the paved ground, the obstacles and the drive itself.
void Bounds(const Course& course, const DriveRecord* record, Vec2& lo, Vec2& hi) {
    // The box starts inside out, so the first point added sets both corners.
    lo = {1e9f, 1e9f};
    hi = {-1e9f, -1e9f};
    auto add = [&](Vec2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    for (const PavedArea& a : course.paved) {
        add(a.min);
        add(a.max);
    }
    for (const CourseRect& r : course.pavedStrips)
        for (Vec2 c : r.Corners()) add(c);
    for (const CourseObstacle& o : course.obstacles)
        for (Vec2 c : o.rect.Corners()) add(c);
    if (record)
        for (const DriveSample& s : record->samples) add(s.position);
    // The origin counts too, so lo and hi hold a real point even with an empty course and no
    // record.
    add({0, 0});
    if (lo.x > hi.x) lo = hi = {0, 0};
}

// Makes only the look of a button, a background image and a label inset by 8 % at the sides and 10
// % above and below. The caller adds the engine::Button component and its onClick.
SceneObject& Button(engine::Scene& scene, SceneObject& parent, const std::string& name,
                    const std::string& text, Vec2 anchorMin, Vec2 anchorMax, int fontSize) {
    SceneObject& b = CreateUi(scene, name, parent, {anchorMin, anchorMax, {0, 0}, {0, 0}});
    AddImage(b, SpriteNamed("button_plain"));
    SceneObject& label = CreateUi(scene, "Label", b, {{0.08f, 0.1f}, {0.92f, 0.9f}, {0, 0}, {0, 0}});
    auto& l = AddLabel(label, text, fontSize, kText);
    l.font = GameTextFont();
    l.autoSize = true;
    return b;
}

}  // namespace

void BuildDriveReplayScene(engine::Scene& scene) {
    DriveArchive* archive = DriveArchive::Current();
    std::shared_ptr<const DriveRecord> record = archive ? archive->toWatch : nullptr;
    // With no archive, or no drive chosen in it, the record is null and the current stage's course
    // is shown.
    const std::string stage = record ? record->stage : DataManager::Instance()->satageNow;

    SceneObject& cameraObj = scene.CreateObject("Camera");
    auto& camera = cameraObj.AddComponent<engine::Camera>();
    camera.backgroundColor = engine::Color::RGBA8(96, 160, 72);

    CourseView course = BuildCourseView(scene, stage);
    Vec2 lo, hi;
    Bounds(course.course, record.get(), lo, hi);
    // The top bar and the button row each take 13 % of the height: the course is framed in the
    // band between them, which is centred on the screen.
    const Vec2 screen = engine::Canvas::ScreenSize();
    const float band = 0.74f;
    const ReplayFraming framing = FitReplayView(lo, hi, {screen.x, screen.y * band}, 0.03f);
    cameraObj.transform().SetPosition({framing.centre.x, framing.centre.y, 0});
    // The camera is turned rather than the course, so the recorded positions can be used as they
    // are.
    cameraObj.transform().SetRotation(framing.rotationDeg);
    // The framing was worked out for 0.74 of the screen's height (1 - 2 * 0.13). Dividing by the
    // same factor extends the view to the full height: a size of 37 for the band becomes 50 for
    // the screen.
    camera.orthographicSize = framing.orthographicSize / band;

    // The whole course is seen from far: the path keeps a few pixels of width whatever the zoom.
    const float worldPerPx = 2 * camera.orthographicSize / std::max(1.0f, screen.y);
    if (record) {
        // A camera size of 54 on 1080 lines makes a pixel 0.1 world units; 5 pixels are then 0.5,
        // so the minimum width of 0.8 applies. At 0.3 units per pixel the path is 1.5 wide and its
        // points lie at least 0.6 apart.
        BuildPath(scene, *record, std::max(0.8f, 5 * worldPerPx), std::max(0.5f, 2 * worldPerPx));
        BuildHolds(scene, *record);
    }
    SceneObject& car = scene.CreateObject("ReplayCar");
    // Seen from far, the car is drawn larger than life so that its heading can be read.
    const float carLengthPx = CarGeometry::kBodySize.y / worldPerPx;
    // The minimum length follows the screen: 28 pixels at 1080 lines, 14 at 540. On 1080 lines a
    // car that would be 14 pixels long is drawn at scale 2, and one of 40 pixels keeps scale 1.
    const float carScale = std::max(1.0f, kMinCarLengthPx * screen.y / 1080.0f / carLengthPx);
    car.transform().SetLocalScale({carScale, carScale, 1});
    {
        SceneObject& ringObj = scene.CreateObject("ReplayCarRing", &car);
        auto& ring = ringObj.AddComponent<engine::LineRenderer>();
        ring.useWorldSpace = false;
        // Divided by carScale to allow for the scale of the car the ring hangs under. At 0.2 world
        // units per pixel and scale 2 this gives 0.25, so the minimum of 0.4 applies.
        ring.widthWorld = std::max(0.4f, 2.5f * worldPerPx / carScale);
        ring.color = kCarRing;
        ring.sortingOrder = kOrderCar - 1;
        std::vector<engine::Vec3> points;
        const auto& outline = CarGeometry::kOutline;
        for (Vec2 v : outline) points.push_back({v.x, v.y, 0});
        points.push_back({outline[0].x, outline[0].y, 0});
        ring.SetPositions(points);
    }
    SceneObject& body = scene.CreateObject("ReplayCarBody", &car);
    // Shifts the sprite so that it lies in the same car coordinates as the outline used for the
    // ring.
    body.transform().SetLocalPosition({CarGeometry::kBodyCentre.x, CarGeometry::kBodyCentre.y, 0});
    auto& sr = body.AddComponent<engine::SpriteRenderer>();
    // The colour is the player's current choice, not something read from the record.
    sr.sprite = SpriteNamed("car_body_" + std::to_string(DataManager::Instance()->GetCarcColor()));
    sr.size = CarGeometry::kBodySize;
    sr.sortingOrder = kOrderCar;
    SceneObject& crash = scene.CreateObject("CrashMark");
    auto& crashSprite = crash.AddComponent<engine::SpriteRenderer>();
    crashSprite.sprite = SpriteNamed("crash_effect");
    crashSprite.size = {12, 12};
    crashSprite.sortingOrder = kOrderMark;

    SceneObject& canvas = CreateCanvas(scene, "Canvas");
    const float k = screen.y / 1080.0f;
    // Text follows the screen's height but stays at 10 or more: 40 at 1080 lines, 26 at 720.
    const int textSize = std::max(10, static_cast<int>(40 * k));
    // Starts at 0.87, the upper limit of the framed band (0.5 + 0.74 / 2), so the bar does not
    // cover the course area.
    SceneObject& bar = CreateUi(scene, "ReplayBar", canvas, {{0, 0.87f}, {1, 1}, {0, 0}, {0, 0}});
    AddImage(bar, nullptr, kBar).raycastTarget = false;
    SceneObject& title = CreateUi(scene, "ReplayTitle", bar, {{0.02f, 0.1f}, {0.45f, 0.9f}, {0, 0}, {0, 0}});
    std::string titleText = GameText("replay_title");
    // Only a lesson gets its name added to the title; for stage 1_1 the text looked up would be
    // lesson_1_1.
    if (ProgressBook::IsLesson(stage)) titleText += ": " + GameText("lesson_" + stage);
    auto& titleLabel = AddLabel(title, titleText, textSize, kText);
    titleLabel.font = GameTextFont();
    titleLabel.autoSize = true;
    titleLabel.alignment = engine::TextAlign::Left;
    SceneObject& outcome =
        CreateUi(scene, "ReplayOutcome", bar, {{0.45f, 0.1f}, {0.82f, 0.9f}, {0, 0}, {0, 0}});
    auto& outcomeLabel = AddLabel(outcome, "", textSize, kText);
    outcomeLabel.font = GameTextFont();
    outcomeLabel.autoSize = true;
    SceneObject& time = CreateUi(scene, "ReplayTime", bar, {{0.82f, 0.1f}, {0.98f, 0.9f}, {0, 0}, {0, 0}});
    auto& timeLabel = AddLabel(time, "", textSize, kText);
    timeLabel.alignment = engine::TextAlign::Right;

    SceneObject& replayObj = scene.CreateObject("DriveReplay");
    auto& replay = replayObj.AddComponent<DriveReplay>();
    // The component shares ownership of the record, which may be null here. The car, the labels
    // and the marks are handed over as plain pointers to parts of this scene.
    replay.record = record;
    replay.replayCarTransform = &car.transform();
    replay.timeLabel = &timeLabel;
    replay.outcomeLabel = &outcomeLabel;
    replay.crashMarkObject = &crash;

    // The button row ends at 0.11, inside the 13 % that the framing leaves free at the bottom.
    const float y0 = 0.02f, y1 = 0.11f;
    const char* speeds[3] = {"1", "2", "4"};
    for (int i = 0; i < 3; ++i) {
        // Buttons 0.08 wide at steps of 0.09 start at 0.02, 0.11 and 0.20. The last ends at 0.28,
        // before the legend begins at 0.31.
        const float x = 0.02f + 0.09f * static_cast<float>(i);
        SceneObject& b = Button(scene, canvas, std::string("ClickSpeed") + speeds[i],
                                std::string(speeds[i]) + "\xC3\x97", {x, y0}, {x + 0.08f, y1}, textSize);
        SceneObject& mark = CreateUi(scene, "Selected", b, {{0.15f, 0.0f}, {0.85f, 0.08f}, {0, 0}, {0, 0}});
        AddImage(mark, nullptr, engine::Color::RGBA8(255, 176, 32)).raycastTarget = false;
        // The marks are stored in the order of the speeds, so index 2 belongs to speed 4.
        replay.speedMarkObject[i] = &mark;
        auto& button = b.AddComponent<engine::Button>();
        // replay refers to the component in the scene, so the captured reference still holds after
        // this function returns, as long as the component lives. A local such as i must not be
        // captured this way.
        if (i == 0) button.onClick = [&replay] { replay.ClickSpeed1(); };
        if (i == 1) button.onClick = [&replay] { replay.ClickSpeed2(); };
        if (i == 2) button.onClick = [&replay] { replay.ClickSpeed4(); };
    }
    // What the path's two colours mean.
    const std::pair<const char*, engine::Color> legend[2] = {{"replay_forward", kForward},
                                                             {"replay_reverse", kReverse}};
    for (int i = 0; i < 2; ++i) {
        const float x = 0.31f + 0.145f * static_cast<float>(i);
        SceneObject& swatch = CreateUi(scene, std::string("Legend") + (i == 0 ? "Forward" : "Reverse"),
                                       canvas, {{x, 0.055f}, {x + 0.03f, 0.075f}, {0, 0}, {0, 0}});
        AddImage(swatch, nullptr, legend[i].second).raycastTarget = false;
        // These anchors are fractions of the swatch, which is 0.03 wide. The first label runs to
        // 0.31 + 4.6 * 0.03 = 0.448, just before the second swatch at 0.455; the second label ends
        // at 0.593, before the button at 0.62.
        SceneObject& text = CreateUi(scene, "Label", swatch, {{1.15f, -1.0f}, {4.6f, 2.0f}, {0, 0}, {0, 0}});
        auto& label =
            AddLabel(text, GameText(legend[i].first), std::max(10, static_cast<int>(32 * k)), kText);
        label.alignment = engine::TextAlign::Left;
    }
    SceneObject& again = Button(scene, canvas, "ClickWatchAgain", GameText("replay_again"), {0.62f, y0},
                                {0.79f, y1}, textSize);
    again.AddComponent<engine::Button>().onClick = [&replay] { replay.ClickWatchAgain(); };
    SceneObject& back =
        Button(scene, canvas, "ClickBack", GameText("replay_back"), {0.81f, y0}, {0.98f, y1}, textSize);
    back.AddComponent<engine::Button>().onClick = [&replay] { replay.ClickBack(); };
}

}  // namespace game
