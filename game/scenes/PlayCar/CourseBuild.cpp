#include "game/scenes/PlayCar/CourseBuild.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/QuadRenderer.h"
#include "game/StageGame/Obstacle.h"
#include "game/StageGame/Stages/HoldBoxLook.h"
#include "game/StageGame/Stages/Stage1_1/TargetFinal1_1.h"
#include "game/StageGame/Stages/Stage1_1/TargetFirst1_1.h"
#include "game/StageGame/Stages/Stage1_2/TargetFinal1_2.h"
#include "game/StageGame/Stages/Stage1_2/TargetFirst1_2.h"
#include "game/StageGame/Stages/Stage2_1/TargetFinal2_1.h"
#include "game/StageGame/Stages/Stage2_1/TargetFirst2_1.h"
#include "game/StageGame/Stages/Stage2_2/TargetFinal2_2.h"
#include "game/StageGame/Stages/Stage2_2/TargetFirst2_2.h"
#include "game/StageGame/Stages/Stage2_3/TargetFinal2_3.h"
#include "game/StageGame/Stages/Stage2_3/TargetFirst2_3.h"
#include "game/StageGame/Stages/Stage2_4/TargetFinal2_4.h"
#include "game/StageGame/Stages/Stage2_4/TargetFirst2_4.h"
#include "game/StageGame/Stages/Stage3Entire/TargetFinal3Entire.h"
#include "game/StageGame/Stages/Stage3Entire/TargetFirst3Entire.h"
#include "game/StageGame/StartSetUp.h"
#include "game/StageGame/TargetLook.h"
#include "game/scenes/PlayCar/WorldOrder.h"
#include "game/scenes/SceneBuild.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec2;

const engine::Color kAsphalt = engine::Color::RGBA8(84, 88, 96);
const engine::Color kAreaFill = engine::Color::RGBA8(64, 170, 255, 96);
const engine::Color kAreaEdge = engine::Color::RGBA8(150, 215, 255);
// The next target's mark: a band this wide, this far outside the target's edge.
constexpr float kMarkWidth = 0.7f;
constexpr float kMarkGap = 0.5f;

engine::Color MarkingColor(const std::string& name) {
    if (name == "yellow") return engine::Color::RGBA8(250, 204, 60);
    if (name == "red") return engine::Color::RGBA8(220, 60, 50);
    return engine::Color::RGBA8(240, 240, 236);
}

// How far the line `m` must reach past its end `at` into another line of the course that starts
// or ends there: half its width times the tangent of half the angle between them, which covers
// the wedge the two leave open on the outside of the bend (none for a line that ends alone, or
// a sharp corner, which is not a bend).
float JoinOverlap(const Course& course, const CourseMarking& m, Vec2 at) {
    const Vec2 d = m.to - m.from;
    if (d.Length() <= 0) return 0;
    float overlap = 0;
    for (const CourseMarking& o : course.markings) {
        if (&o == &m || o.kind != MarkingKind::Line) continue;
        const bool joins = (o.from.x == at.x && o.from.y == at.y) || (o.to.x == at.x && o.to.y == at.y);
        const Vec2 e = o.to - o.from;
        if (!joins || e.Length() <= 0) continue;
        const float cosTurn = std::clamp((d.x * e.x + d.y * e.y) / (d.Length() * e.Length()), -1.0f, 1.0f);
        // Pieces of one bend run on in nearly the same direction (or, met end to end, nearly
        // the opposite one).
        const float turn = std::acos(std::abs(cosTurn));
        if (turn > 45 * engine::kDegToRad) continue;
        overlap = std::max(overlap, 0.5f * m.width * std::tan(turn * 0.5f));
    }
    return overlap;
}

void BuildMarkings(engine::Scene& scene, SceneObject& root, const Course& course, const std::string& prefix) {
    int n = 0;
    for (const CourseMarking& m : course.markings) {
        const std::string name = prefix + "Marking" + std::to_string(n++);
        const engine::Color color = MarkingColor(m.color);
        switch (m.kind) {
            case MarkingKind::Line: {
                const Vec2 d = m.to - m.from;
                const float angle = std::atan2(d.y, d.x) * engine::kRadToDeg - 90.0f;
                // A bend drawn as straight pieces leaves a sliver open on its outside where two
                // pieces meet at an angle: each piece reaches into its neighbour far enough to
                // close it.
                const float back = JoinOverlap(course, m, m.from), ahead = JoinOverlap(course, m, m.to);
                const float length = d.Length();
                const Vec2 along = length > 0 ? d / length : Vec2{0, 0};
                WorldQuad(scene, name, &root, (m.from + m.to) * 0.5f + along * ((ahead - back) * 0.5f),
                          {m.width, length + back + ahead}, angle, color, WorldOrder::kMarking);
                break;
            }
            case MarkingKind::Rect: {
                // An outline: four thin quads around the rectangle.
                SceneObject& box = scene.CreateObject(name, &root);
                box.transform().SetLocalPosition({m.rect.pos.x, m.rect.pos.y, 0});
                box.transform().SetLocalRotation(m.rect.rotationDeg);
                const Vec2 s = m.rect.size;
                const float w = m.width;
                WorldQuad(scene, name + "B", &box, {0, -s.y / 2}, {s.x + w, w}, 0, color,
                          WorldOrder::kMarking);
                WorldQuad(scene, name + "T", &box, {0, s.y / 2}, {s.x + w, w}, 0, color,
                          WorldOrder::kMarking);
                WorldQuad(scene, name + "L", &box, {-s.x / 2, 0}, {w, s.y}, 0, color, WorldOrder::kMarking);
                WorldQuad(scene, name + "R", &box, {s.x / 2, 0}, {w, s.y}, 0, color, WorldOrder::kMarking);
                break;
            }
            case MarkingKind::Arrow: {
                SceneObject& arrow = scene.CreateObject(name, &root);
                arrow.transform().SetLocalPosition({m.rect.pos.x, m.rect.pos.y, 0});
                arrow.transform().SetLocalRotation(m.rect.rotationDeg);
                const float len = m.length;
                WorldQuad(scene, name + "Shaft", &arrow, {0, -len * 0.15f}, {len * 0.12f, len * 0.7f}, 0,
                          color, WorldOrder::kMarking);
                WorldQuad(scene, name + "HeadL", &arrow, {-len * 0.1f, len * 0.28f}, {len * 0.1f, len * 0.4f},
                          -35, color, WorldOrder::kMarking);
                WorldQuad(scene, name + "HeadR", &arrow, {len * 0.1f, len * 0.28f}, {len * 0.1f, len * 0.4f},
                          35, color, WorldOrder::kMarking);
                break;
            }
        }
    }
}

void BuildObstacles(engine::Scene& scene, SceneObject& root, const Course& course,
                    const std::string& prefix) {
    int n = 0;
    for (const CourseObstacle& ob : course.obstacles) {
        const std::string name = prefix + Course::KindName(ob.kind) + std::to_string(n++);
        std::string sprite;
        switch (ob.kind) {
            case ObstacleKind::Kerb:
                sprite = "kerb";
                break;
            case ObstacleKind::Wall:
                sprite = "wall";
                break;
            case ObstacleKind::Cone:
                sprite = "cone";
                break;
            case ObstacleKind::Bollard:
                sprite = "bollard";
                break;
            case ObstacleKind::Car:
                sprite = "car_body_" + std::to_string(std::clamp(ob.color, 0, 9));
                break;
        }
        // Kerb and wall sprites are drawn lengthwise (wider than tall), car sprites nose up (taller
        // than wide): a box the other way round gets its sprite turned a quarter, not stretched.
        Vec2 drawSize = ob.rect.size;
        float drawRotation = ob.rect.rotationDeg;
        const bool lengthwise = ob.kind == ObstacleKind::Kerb || ob.kind == ObstacleKind::Wall;
        const bool upright = ob.kind == ObstacleKind::Car;
        if ((lengthwise && drawSize.y > drawSize.x) || (upright && drawSize.x > drawSize.y)) {
            drawSize = {drawSize.y, drawSize.x};
            drawRotation += 90;
        }
        SceneObject& o = scene.CreateObject(name, &root);
        o.SetTag("Respawn");
        o.transform().SetLocalPosition({ob.rect.pos.x, ob.rect.pos.y, 0});
        o.transform().SetLocalRotation(ob.rect.rotationDeg);
        auto& collider = o.AddComponent<engine::BoxCollider2D>();
        collider.size = ob.rect.size;
        Obstacle::Mark(collider, ob.kind);
        SceneObject& look = WorldSprite(scene, name + "Sprite", &o, {0, 0}, drawSize,
                                        drawRotation - ob.rect.rotationDeg, sprite, WorldOrder::kObstacle);
        (void)look;
    }
}

// A solid outline just inside the edges of a `size` rectangle on `parent`, as four quads.
std::vector<engine::QuadRenderer*> Outline(engine::Scene& scene, SceneObject& parent, const std::string& name,
                                           Vec2 s, float w, engine::Color color, int order) {
    std::vector<engine::QuadRenderer*> quads;
    auto side = [&](const char* n, Vec2 pos, Vec2 size) {
        quads.push_back(WorldQuad(scene, name + n, &parent, pos, size, 0, color, order)
                            .GetComponent<engine::QuadRenderer>());
    };
    side("B", {0, -(s.y - w) / 2}, {s.x, w});
    side("T", {0, (s.y - w) / 2}, {s.x, w});
    side("L", {-(s.x - w) / 2, 0}, {w, s.y - 2 * w});
    side("R", {(s.x - w) / 2, 0}, {w, s.y - 2 * w});
    return quads;
}

// Entry areas are blue with a bold edge, plain against asphalt and grass alike; hold boxes yellow,
// turning green while the whole car is inside.
//
// While driving, the stage flow shows a target's object only while it is live, so the drawing
// stands beside it under the stage's root and a TargetLook keeps every target in view: the next
// one marked, the ones reached faded.
SceneObject& BuildTarget(engine::Scene& scene, SceneObject& root, const CourseTarget& target,
                         const std::string& name, SceneObject* car) {
    SceneObject& o = scene.CreateObject(name, &root);
    o.transform().SetLocalPosition({target.rect.pos.x, target.rect.pos.y, 0});
    o.transform().SetLocalRotation(target.rect.rotationDeg);
    if (target.kind == TargetKind::None) return o;
    auto& box = o.AddComponent<engine::BoxCollider2D>();
    box.size = target.rect.size;
    box.isTrigger = target.kind == TargetKind::Area;
    const Vec2 s = target.rect.size;
    SceneObject* drawn = &o;
    if (car) {
        drawn = &scene.CreateObject(name + "Look", &root);
        drawn->transform().SetLocalPosition({target.rect.pos.x, target.rect.pos.y, 0});
        drawn->transform().SetLocalRotation(target.rect.rotationDeg);
    }
    std::vector<engine::QuadRenderer*> quads;
    const bool area = target.kind == TargetKind::Area;
    const HoldBoxLook boxColors;
    quads.push_back(WorldQuad(scene, name + "Fill", drawn, {0, 0}, s, 0,
                              area ? kAreaFill : boxColors.outsideFill, WorldOrder::kTarget)
                        .GetComponent<engine::QuadRenderer>());
    const std::vector<engine::QuadRenderer*> edge =
        Outline(scene, *drawn, name + "Edge", s, area ? std::min(0.8f, s.x / 4) : 0.7f,
                area ? kAreaEdge : boxColors.outsideColor, WorldOrder::kTarget + 1);
    quads.insert(quads.end(), edge.begin(), edge.end());
    if (!car) return o;  // a course shown without a car to judge: every target as it stands

    if (!area) {
        auto& look = o.AddComponent<HoldBoxLook>();
        look.CarObject = car;
        look.boxObject = &o;
        look.fillQuad = quads.front();
        look.outlineQuads = edge;
    }
    auto& look = drawn->AddComponent<TargetLook>();
    look.targetObject = &o;
    look.quads = quads;
    look.paintedWhileLive = !area;
    const Vec2 markSize = s + Vec2{2 * (kMarkGap + kMarkWidth), 2 * (kMarkGap + kMarkWidth)};
    look.markQuads =
        Outline(scene, *drawn, name + "Mark", markSize, kMarkWidth, look.markColor, WorldOrder::kTarget + 2);
    return o;
}

// The final target's pop-up shows where the course goes next, as the course file says.
engine::SpritePtr PopupArrow(const Course& course, const char* fallback) {
    return SpriteNamed(course.popupArrow.empty() ? std::string(fallback) : "arrow_" + course.popupArrow);
}

// Each stage's own target components, wired as its design names their fields.
void WireStage1_1(const Course& course, SceneObject& first, SceneObject& final, const FlowObjects& f) {
    auto& a = first.AddComponent<TargetFirst1_1>();
    a.targetFirstObject = &first;
    a.targetFinalObject = &final;
    auto& b = final.AddComponent<TargetFinal1_1>();
    b.gamePopupObject = f.gamePopup;
    b.targetFinalObject = &final;
    b.clearEffectObject = f.clearEffect;
    b.downArrow = PopupArrow(course, "arrow_down");
    AddAudioSource(final, "cue");
}

void WireStage1_2(const Course& course, SceneObject& first, SceneObject& final, const FlowObjects& f) {
    auto& a = first.AddComponent<TargetFirst1_2>();
    a.targetFirstObject = &first;
    a.targetFinalObject = &final;
    auto& b = final.AddComponent<TargetFinal1_2>();
    b.gamePopupObject = f.gamePopup;
    b.targetFinalObject = &final;
    b.clearEffectObject = f.clearEffect;
    b.downRightArrow = PopupArrow(course, "arrow_down_right");
    AddAudioSource(final, "cue");
}

void WireStage2_1(const Course&, SceneObject& first, SceneObject& final, const FlowObjects& f) {
    auto& a = first.AddComponent<TargetFirst2_1>();
    a.targetFirstObject = &first;
    a.TargetFinalObject = &final;
    auto& b = final.AddComponent<TargetFinal2_1>();
    b.clearEffectObject = f.clearEffect;
    b.targetFinalObject = &final;
}

void WireStage2_2(const Course&, SceneObject& first, SceneObject& final, const FlowObjects& f) {
    auto& a = first.AddComponent<TargetFirst2_2>();
    a.targetFirstObject = &first;
    a.targetFinalObject = &final;
    auto& b = final.AddComponent<TargetFinal2_2>();
    b.clearEffectObject = f.clearEffect;
    b.targetFinalObject = &final;
}

void WireStage2_3(const Course&, SceneObject& first, SceneObject& final, const FlowObjects& f) {
    auto& a = first.AddComponent<TargetFirst2_3>();
    a.targetFirstObject = &first;
    a.TargetFinalObject = &final;
    auto& b = final.AddComponent<TargetFinal2_3>();
    b.CarObject = f.car;
    b.targetObject = &final;
    b.countDownObject = f.countDown;
    b.clearEffectObject = f.clearEffect;
}

void WireStage2_4(const Course& course, SceneObject& first, SceneObject& final, const FlowObjects& f) {
    auto& a = first.AddComponent<TargetFirst2_4>();
    a.targetFirstObject = &first;
    a.targetFinalObject = &final;
    auto& b = final.AddComponent<TargetFinal2_4>();
    b.gamePopupObject = f.gamePopup;
    b.clearEffectObject = f.clearEffect;
    b.targetFinalObject = &final;
    b.downRightArrow = PopupArrow(course, "arrow_down_right");
}

// The stage-3 courses share one pair: a hold box, then an entry area.
void WireStage3(const Course& course, SceneObject& first, SceneObject& final, const FlowObjects& f) {
    auto& a = first.AddComponent<TargetFirst3_1>();
    a.CarObject = f.car;
    a.targetFirstObject = &first;
    a.targetLastObject = &final;
    a.countDownObject = f.countDown;
    auto& b = final.AddComponent<TargetFinal3_1>();
    b.gamePopupObject = f.gamePopup;
    b.targetFinalObject = &final;
    b.clearEffectObject = f.clearEffect;
    b.directionArrow = PopupArrow(course, "arrow_ahead_right");
}

using WireTargets = void (*)(const Course&, SceneObject& first, SceneObject& final, const FlowObjects&);

// Every stage by its stage index: the target kinds its components work with (entry areas or hold
// boxes; none named: any) and the components its targets get (none: free parking has no targets).
struct StageTargets {
    const char* stage;
    std::optional<TargetKind> first;
    std::optional<TargetKind> final;
    WireTargets wire;
};

constexpr std::optional<TargetKind> kAny = std::nullopt;
constexpr TargetKind kArea = TargetKind::Area;
constexpr TargetKind kBox = TargetKind::Box;

constexpr StageTargets kStageTargets[] = {
    {"1_1", kArea, kArea, WireStage1_1},   {"1_2", kArea, kArea, WireStage1_2},
    {"2_1", kAny, kArea, WireStage2_1},    {"2_2", kAny, kArea, WireStage2_2},
    {"2_3", kAny, kBox, WireStage2_3},     {"2_4", kArea, kArea, WireStage2_4},
    {"3_1", kBox, kArea, WireStage3},      {"3_2", kBox, kArea, WireStage3},
    {"3_3", kBox, kArea, WireStage3},      {"3_4", kBox, kArea, WireStage3},
    {"3_5", kBox, kArea, WireStage3},      {"3_6", kBox, kArea, WireStage3},
    {"free_parking", kAny, kAny, nullptr},
};

constexpr bool InStageIndexOrder() {
    if (std::size(kStageTargets) != StartSetUp::kStageIds.size()) return false;
    for (size_t i = 0; i < std::size(kStageTargets); ++i)
        if (std::string_view(kStageTargets[i].stage) != StartSetUp::kStageIds[i]) return false;
    return true;
}
static_assert(InStageIndexOrder(), "one entry per stage, in the set-up's stage index order");

bool TargetsFit(const StageTargets& t, const Course& course) {
    return (!t.first || course.firstTarget.kind == *t.first) &&
           (!t.final || course.finalTarget.kind == *t.final);
}

Course LoadCourse(const std::string& stage) {
    const std::string file = "courses/" + stage + ".json";
    auto* data = engine::Engine::Current().GetService<engine::DataFolder>();
    std::optional<std::string> text = data ? data->ReadAllBytes(file, Course::kMaxFileBytes) : std::nullopt;
    if (!text) {
        // The data folder has said which file is missing; the stage shows bare ground.
        Course empty;
        empty.stage = stage;
        return empty;
    }
    return Course::Load(*text, file);
}

std::string StageObjectSuffix(const std::string& stage) {
    return stage == "free_parking" ? "FreeParking" : stage;
}

// Everything of a course but its targets: the asphalt, the paint and the obstacles.
void BuildCourseGround(engine::Scene& scene, SceneObject& root, const Course& course,
                       const std::string& suffix) {
    for (size_t p = 0; p < course.paved.size(); ++p) {
        const PavedArea& a = course.paved[p];
        WorldQuad(scene, "Stage" + suffix + "Paved" + std::to_string(p), &root, (a.min + a.max) * 0.5f,
                  a.max - a.min, 0, kAsphalt, WorldOrder::kPaved);
    }
    for (size_t p = 0; p < course.pavedStrips.size(); ++p) {
        const CourseRect& r = course.pavedStrips[p];
        WorldQuad(scene, "Stage" + suffix + "PavedStrip" + std::to_string(p), &root, r.pos, r.size,
                  r.rotationDeg, kAsphalt, WorldOrder::kPaved);
    }
    BuildMarkings(scene, root, course, "Stage" + suffix);
    BuildObstacles(scene, root, course, "Stage" + suffix);
}

}  // namespace

StageCourse BuildStageCourse(engine::Scene& scene, int index, const FlowObjects& flow) {
    const StageTargets& targets = kStageTargets[index];
    const std::string stage = targets.stage;
    const std::string suffix = StageObjectSuffix(stage);
    const Course course = LoadCourse(stage);
    StageCourse built;
    built.autopilot = course.autopilot;
    SceneObject& root = scene.CreateObject("Stage" + suffix);
    BuildCourseGround(scene, root, course, suffix);
    SceneObject& first = BuildTarget(scene, root, course.firstTarget, "TargetFirst" + suffix, flow.car);
    SceneObject& final = BuildTarget(scene, root, course.finalTarget, "TargetFinal" + suffix, flow.car);
    if (TargetsFit(targets, course)) {
        if (targets.wire) targets.wire(course, first, final, flow);
    } else {
        // A damaged or missing course: the stage can be driven but not cleared.
        engine::Log::Error("course " + stage + ": its targets are not of the kinds the stage needs");
    }
    root.SetActive(false);
    built.root = &root;
    built.first = &first;
    built.final = &final;
    return built;
}

CourseView BuildCourseView(engine::Scene& scene, const std::string& stage) {
    const std::string suffix = StageObjectSuffix(stage);
    CourseView view;
    view.course = LoadCourse(stage);
    const Course& course = view.course;
    SceneObject& root = scene.CreateObject("Stage" + suffix);
    BuildCourseGround(scene, root, course, suffix);
    BuildTarget(scene, root, course.firstTarget, "TargetFirst" + suffix, nullptr);
    BuildTarget(scene, root, course.finalTarget, "TargetFinal" + suffix, nullptr);
    view.root = &root;
    return view;
}

}  // namespace game
