#include "game/scenes/PlayCarScene.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Learning/AttemptRecorder.h"
#include "game/Learning/AttemptSummary.h"
#include "game/Learning/GuideLines.h"
#include "game/Main/GameTexts.h"
#include "game/StageGame/Autopilot/AutopilotDriver.h"
#include "game/StageGame/CarMotion/CarMove.h"
#include "game/StageGame/CarMotion/Gear.h"
#include "game/StageGame/CarMotion/KeyboardDriver.h"
#include "game/StageGame/CarMotion/PedalAccel.h"
#include "game/StageGame/CarMotion/PedalBreak.h"
#include "game/StageGame/CarMotion/SteeringWheel.h"
#include "game/StageGame/CarMotion/TrackRenderer.h"
#include "game/StageGame/ClearEffect.h"
#include "game/StageGame/CountDown.h"
#include "game/StageGame/Course.h"
#include "game/StageGame/GameOverPannel.h"
#include "game/StageGame/LoadSelectScene.h"
#include "game/StageGame/Obstacle.h"
#include "game/StageGame/PlayCarBannerAdMob.h"
#include "game/StageGame/PointerBreakAndP.h"
#include "game/StageGame/ScaleAnimation.h"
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
#include "game/StageGame/TargetGuide.h"
#include "game/StageGame/CarMotion/CarGeometry.h"
#include "game/scenes/KeyLegendPanel.h"
#include "game/scenes/SceneBuild.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Drawing order of the world, bottom to top.
constexpr int kOrderGrass = -100;
constexpr int kOrderPaved = -90;
constexpr int kOrderMarking = -80;
constexpr int kOrderTarget = -70;
constexpr int kOrderTrack = 10;
constexpr int kOrderGuide = 12;
constexpr int kOrderObstacle = 15;
constexpr int kOrderCar = 20;

constexpr float kViewHalfHeight = 26;
// The camera looks this far ahead of the rear axle: the car's middle stands at about 40 % of the
// screen's height, with some 22 units of road ahead of its nose and 14 behind its tail.
constexpr float kCameraLookAhead = 9;

const engine::Color kGrass = engine::Color::RGBA8(96, 160, 72);
const engine::Color kAsphalt = engine::Color::RGBA8(84, 88, 96);
const engine::Color kAreaFill = engine::Color::RGBA8(64, 170, 255, 96);
const engine::Color kAreaEdge = engine::Color::RGBA8(150, 215, 255);
const engine::Color kTrack = engine::Color::RGBA8(34, 34, 38, 150);

std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
    engine::AudioLibrary* library = engine::AudioLibrary::Current();
    return library ? library->Get(name) : nullptr;
}

engine::AudioSource& AddSource(SceneObject& o, const std::string& clip, bool loop = false) {
    auto& source = o.AddComponent<engine::AudioSource>();
    source.clip = Clip(clip);
    source.SetLoop(loop);
    return source;
}

engine::Color MarkingColor(const std::string& name) {
    if (name == "yellow") return engine::Color::RGBA8(250, 204, 60);
    if (name == "red") return engine::Color::RGBA8(220, 60, 50);
    return engine::Color::RGBA8(240, 240, 236);
}

SceneObject& WorldQuad(engine::Scene& scene, const std::string& name, SceneObject* parent, Vec2 pos,
                       Vec2 size, float rotation, engine::Color color, int order) {
    SceneObject& o = scene.CreateObject(name, parent);
    o.transform().SetLocalPosition({pos.x, pos.y, 0});
    o.transform().SetLocalRotation(rotation);
    auto& quad = o.AddComponent<engine::QuadRenderer>();
    quad.size = size;
    quad.color = color;
    quad.sortingOrder = order;
    return quad.sceneObject();
}

SceneObject& WorldSprite(engine::Scene& scene, const std::string& name, SceneObject* parent, Vec2 pos,
                         Vec2 size, float rotation, const std::string& sprite, int order) {
    SceneObject& o = scene.CreateObject(name, parent);
    o.transform().SetLocalPosition({pos.x, pos.y, 0});
    o.transform().SetLocalRotation(rotation);
    auto& sr = o.AddComponent<engine::SpriteRenderer>();
    sr.sprite = SpriteNamed(sprite);
    sr.size = size;
    sr.sortingOrder = order;
    return o;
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
                WorldQuad(scene, name, &root, (m.from + m.to) * 0.5f, {m.width, d.Length()}, angle, color,
                          kOrderMarking);
                break;
            }
            case MarkingKind::Rect: {
                // An outline: four thin quads around the rectangle.
                SceneObject& box = scene.CreateObject(name, &root);
                box.transform().SetLocalPosition({m.rect.pos.x, m.rect.pos.y, 0});
                box.transform().SetLocalRotation(m.rect.rotationDeg);
                const Vec2 s = m.rect.size;
                const float w = m.width;
                WorldQuad(scene, name + "B", &box, {0, -s.y / 2}, {s.x + w, w}, 0, color, kOrderMarking);
                WorldQuad(scene, name + "T", &box, {0, s.y / 2}, {s.x + w, w}, 0, color, kOrderMarking);
                WorldQuad(scene, name + "L", &box, {-s.x / 2, 0}, {w, s.y}, 0, color, kOrderMarking);
                WorldQuad(scene, name + "R", &box, {s.x / 2, 0}, {w, s.y}, 0, color, kOrderMarking);
                break;
            }
            case MarkingKind::Arrow: {
                SceneObject& arrow = scene.CreateObject(name, &root);
                arrow.transform().SetLocalPosition({m.rect.pos.x, m.rect.pos.y, 0});
                arrow.transform().SetLocalRotation(m.rect.rotationDeg);
                const float len = m.length;
                WorldQuad(scene, name + "Shaft", &arrow, {0, -len * 0.15f}, {len * 0.12f, len * 0.7f}, 0,
                          color, kOrderMarking);
                WorldQuad(scene, name + "HeadL", &arrow, {-len * 0.1f, len * 0.28f}, {len * 0.1f, len * 0.4f},
                          -35, color, kOrderMarking);
                WorldQuad(scene, name + "HeadR", &arrow, {len * 0.1f, len * 0.28f}, {len * 0.1f, len * 0.4f},
                          35, color, kOrderMarking);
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
                                        drawRotation - ob.rect.rotationDeg, sprite, kOrderObstacle);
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
    if (target.kind == TargetKind::Area) {
        WorldQuad(scene, name + "Fill", &o, {0, 0}, s, 0, kAreaFill, kOrderTarget);
        Outline(scene, o, name + "Edge", s, std::min(0.8f, s.x / 4), kAreaEdge, kOrderTarget + 1);
        return o;
    }
    if (!car) {
        // A course shown without a car to judge: the box as it looks with the car outside.
        WorldQuad(scene, name + "Fill", &o, {0, 0}, s, 0, HoldBoxLook{}.outsideFill, kOrderTarget);
        Outline(scene, o, name + "Edge", s, 0.7f, HoldBoxLook{}.outsideColor, kOrderTarget + 1);
        return o;
    }
    auto& look = o.AddComponent<HoldBoxLook>();
    look.CarObject = car;
    look.boxObject = &o;
    look.fillQuad = WorldQuad(scene, name + "Fill", &o, {0, 0}, s, 0, look.outsideFill, kOrderTarget)
                        .GetComponent<engine::QuadRenderer>();
    look.outlineQuads = Outline(scene, o, name + "Edge", s, 0.7f, look.outsideColor, kOrderTarget + 1);
    return o;
}

// What every stage's target components are wired to.
struct FlowObjects {
    SceneObject* car = nullptr;
    SceneObject* gamePopup = nullptr;
    SceneObject* clearEffect = nullptr;
    SceneObject* countDown = nullptr;
};

// The target kinds each stage's components work with: entry areas, hold boxes, or none.
bool TargetsFit(int index, const Course& course) {
    const TargetKind first = course.firstTarget.kind, final = course.finalTarget.kind;
    switch (index) {
        case 0:
        case 1:
        case 5:
            return first == TargetKind::Area && final == TargetKind::Area;
        case 2:
        case 3:
            return final == TargetKind::Area;
        case 4:
            return final == TargetKind::Box;
        case 12:
            return true;
        default:
            return first == TargetKind::Box && final == TargetKind::Area;
    }
}

// The final target's pop-up shows where the course goes next, as the course file says.
engine::SpritePtr PopupArrow(const Course& course, const char* fallback) {
    return SpriteNamed(course.popupArrow.empty() ? std::string(fallback) : "arrow_" + course.popupArrow);
}

void AddTargetComponents(int index, const Course& course, SceneObject& first, SceneObject& final,
                         const FlowObjects& f, engine::Scene& scene) {
    auto cue = [&](SceneObject& o) { AddSource(o, "cue"); };
    switch (index) {
        case 0: {
            auto& a = first.AddComponent<TargetFirst1_1>();
            a.targetFirstObject = &first;
            a.targetFinalObject = &final;
            auto& b = final.AddComponent<TargetFinal1_1>();
            b.gamePopupObject = f.gamePopup;
            b.targetFinalObject = &final;
            b.clearEffectObject = f.clearEffect;
            b.downArrow = PopupArrow(course, "arrow_down");
            cue(final);
            break;
        }
        case 1: {
            auto& a = first.AddComponent<TargetFirst1_2>();
            a.targetFirstObject = &first;
            a.targetFinalObject = &final;
            auto& b = final.AddComponent<TargetFinal1_2>();
            b.gamePopupObject = f.gamePopup;
            b.targetFinalObject = &final;
            b.clearEffectObject = f.clearEffect;
            b.downRightArrow = PopupArrow(course, "arrow_down_right");
            cue(final);
            break;
        }
        case 2: {
            auto& a = first.AddComponent<TargetFirst2_1>();
            a.targetFirstObject = &first;
            a.TargetFinalObject = &final;
            auto& b = final.AddComponent<TargetFinal2_1>();
            b.clearEffectObject = f.clearEffect;
            b.targetFinalObject = &final;
            break;
        }
        case 3: {
            auto& a = first.AddComponent<TargetFirst2_2>();
            a.targetFirstObject = &first;
            a.targetFinalObject = &final;
            auto& b = final.AddComponent<TargetFinal2_2>();
            b.clearEffectObject = f.clearEffect;
            b.targetFinalObject = &final;
            break;
        }
        case 4: {
            auto& a = first.AddComponent<TargetFirst2_3>();
            a.targetFirstObject = &first;
            a.TargetFinalObject = &final;
            auto& b = final.AddComponent<TargetFinal2_3>();
            b.CarObject = f.car;
            b.targetObject = &final;
            b.countDownObject = f.countDown;
            b.clearEffectObject = f.clearEffect;
            break;
        }
        case 5: {
            auto& a = first.AddComponent<TargetFirst2_4>();
            a.targetFirstObject = &first;
            a.targetFinalObject = &final;
            auto& b = final.AddComponent<TargetFinal2_4>();
            b.gamePopupObject = f.gamePopup;
            b.clearEffectObject = f.clearEffect;
            b.targetFinalObject = &final;
            b.downRightArrow = PopupArrow(course, "arrow_down_right");
            break;
        }
        case 12:
            break;  // free parking has no targets
        default: {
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
            break;
        }
    }
    (void)scene;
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
                  a.max - a.min, 0, kAsphalt, kOrderPaved);
    }
    for (size_t p = 0; p < course.pavedStrips.size(); ++p) {
        const CourseRect& r = course.pavedStrips[p];
        WorldQuad(scene, "Stage" + suffix + "PavedStrip" + std::to_string(p), &root, r.pos, r.size,
                  r.rotationDeg, kAsphalt, kOrderPaved);
    }
    BuildMarkings(scene, root, course, "Stage" + suffix);
    BuildObstacles(scene, root, course, "Stage" + suffix);
}

}  // namespace

void BuildPlayCarScene(engine::Scene& scene, const SceneOptions& options) {
    // The world: camera, ground, car.
    SceneObject& cameraObj = scene.CreateObject("Camera");
    auto& camera = cameraObj.AddComponent<engine::Camera>();
    // 52 world units of height: the car is a third of the screen high and a margin of 0.7 units
    // between car and kerb is about 14 pixels at 1080 lines and 9 at 720.
    camera.orthographicSize = kViewHalfHeight;
    camera.backgroundColor = kGrass;

    SceneObject& car = scene.CreateObject("CarImage");
    auto& carMove = car.AddComponent<CarMove>();
    auto& recorder = car.AddComponent<AttemptRecorder>();
    recorder.countsForProgress = !options.autopilot;
    car.AddComponent<engine::Rigidbody2D>();
    const auto& outline = CarGeometry::kOutline;
    car.AddComponent<engine::PolygonCollider2D>().SetPoints({outline.begin(), outline.end()});
    SceneObject& body = WorldSprite(scene, "CarBody", &car, CarGeometry::kBodyCentre, CarGeometry::kBodySize,
                                    0, "car_body_0", kOrderCar);
    SceneObject& tireLeft =
        WorldSprite(scene, "TireLeftImage", &car, {-CarGeometry::kTyreX, CarGeometry::kWheelbase},
                    CarGeometry::kTyreSize, 0, "tyre", kOrderCar + 1);
    SceneObject& tireRight =
        WorldSprite(scene, "TireRightImage", &car, {CarGeometry::kTyreX, CarGeometry::kWheelbase},
                    CarGeometry::kTyreSize, 0, "tyre", kOrderCar + 1);
    SceneObject& breakLight = WorldSprite(scene, "BreakLight", &car, CarGeometry::kLightCentre,
                                          CarGeometry::kLightSize, 0, "brake_light", kOrderCar + 2);
    SceneObject& reverseLight = WorldSprite(scene, "ReverseLight", &car, CarGeometry::kLightCentre,
                                            CarGeometry::kLightSize, 0, "reverse_light", kOrderCar + 2);
    breakLight.SetActive(false);
    reverseLight.SetActive(false);
    SceneObject& trackLeft = scene.CreateObject("TrackPointLeft", &car);
    trackLeft.transform().SetLocalPosition({-CarGeometry::kTyreX, 0, 0});
    SceneObject& trackRight = scene.CreateObject("TrackPointRight", &car);
    trackRight.transform().SetLocalPosition({CarGeometry::kTyreX, 0, 0});
    SceneObject& idleObj = scene.CreateObject("IdleAudio", &car);
    auto& idleAudio = AddSource(idleObj, "engine_idle", true);

    SceneObject& bgmObj = scene.CreateObject("BackGroudAudio");
    auto& bgm = AddSource(bgmObj, "bgm_drive", true);
    SceneObject& crashAudioObj = scene.CreateObject("CrachAudio");
    auto& crashAudio = AddSource(crashAudioObj, "crash");

    SceneObject& tracks = scene.CreateObject("TrackRenderer");
    auto& trackRenderer = tracks.AddComponent<TrackRenderer>();
    for (int i = 1; i <= 2; ++i) {
        SceneObject& lineObj = scene.CreateObject("LineRenderer_" + std::to_string(i), &tracks);
        auto& line = lineObj.AddComponent<engine::LineRenderer>();
        line.widthWorld = 0.9f;
        line.color = kTrack;
        line.sortingOrder = kOrderTrack;
        line.cacheDrawn = true;
        (i == 1 ? trackRenderer.lineRenderer_1 : trackRenderer.lineRenderer_2) = &line;
    }
    trackRenderer.character_1 = &trackLeft.transform();
    trackRenderer.character_2 = &trackRight.transform();

    SceneObject& guides = scene.CreateObject("GuideLines");
    auto& guideLines = guides.AddComponent<GuideLines>();
    guideLines.carTransform = &car.transform();
    for (int i = 0; i < 2; ++i) {
        SceneObject& lineObj = scene.CreateObject(i == 0 ? "GuideLineLeft" : "GuideLineRight", &guides);
        auto& line = lineObj.AddComponent<engine::LineRenderer>();
        line.widthWorld = 0.45f;
        line.color = engine::Color::RGBA8(255, 214, 64, 200);
        line.sortingOrder = kOrderGuide;
        (i == 0 ? guideLines.lineLeft : guideLines.lineRight) = &line;
    }

    // The screen overlay: controls, hints, effects, panel. The controls are laid out by the set-up;
    // the rest is sized here for the reference screen's 1080 lines and scaled to this one.
    SceneObject& canvas = CreateCanvas(scene, "Canvas");
    const float k = engine::Canvas::ScreenSize().y / 1080.0f;
    SceneObject& wheelObj =
        CreateUi(scene, "SteeringWheel", canvas, {{0, 0}, {0, 0}, {420, 300}, {340, 340}});
    AddImage(wheelObj, SpriteNamed("wheel"));
    wheelObj.AddComponent<SteeringWheel>();

    SceneObject& gearObj = CreateUi(scene, "Gear", canvas, {{0, 0}, {0, 0}, {350, 740}, {200, 400}});
    AddImage(gearObj, SpriteNamed("gear_track"));
    auto& gear = gearObj.AddComponent<Gear>();
    SceneObject& gearPosObj =
        CreateUi(scene, "GearPos", gearObj, {{0.07f, 0.77f}, {0.44f, 0.98f}, {0, 0}, {0, 0}});
    AddImage(gearPosObj, SpriteNamed("gear_indicator")).raycastTarget = false;
    SceneObject& gearClickObj = scene.CreateObject("ParkingChangeAudio", &gearObj);
    gear.parkingChangeAudio = &AddSource(gearClickObj, "gear_click");
    gear.gearPosObject = &gearPosObj;
    gear.gearBaseRect = gearObj.GetComponent<engine::RectTransform>();

    SceneObject& brakeObj = CreateUi(scene, "PedalBreak", canvas, {{1, 0}, {1, 0}, {-550, 170}, {210, 130}});
    AddImage(brakeObj, SpriteNamed("pedal_brake_0"));
    auto& pedalBreak = brakeObj.AddComponent<PedalBreak>();
    pedalBreak.pedalBreakObject = &brakeObj;
    pedalBreak.breakLightObject = &breakLight;
    pedalBreak.pedalBreakImage = {SpriteNamed("pedal_brake_0"), SpriteNamed("pedal_brake_1")};
    gear.breakPedalRect = brakeObj.GetComponent<engine::RectTransform>();

    SceneObject& accelObj = CreateUi(scene, "PedalAccel", canvas, {{1, 0}, {1, 0}, {-300, 230}, {160, 240}});
    AddImage(accelObj, SpriteNamed("pedal_accel_0"));
    // Looped, as the idle is: the pedal fades it out on release, however long it was held.
    AddSource(accelObj, "engine_accel", true);
    auto& pedalAccel = accelObj.AddComponent<PedalAccel>();
    pedalAccel.pedalAccelObject = &accelObj;
    pedalAccel.pedalAccelImage = {SpriteNamed("pedal_accel_0"), SpriteNamed("pedal_accel_1")};

    SceneObject& homeObj =
        CreateUi(scene, "ClickHomeButton", canvas, {{0.85f, 0.88f}, {0.9f, 0.93f}, {0, 0}, {0, 0}});
    AddImage(homeObj, SpriteNamed("home_button")).preserveAspect = true;
    homeObj.AddComponent<engine::Button>().onClick = [&carMove] { carMove.ClickHomeButton(); };
    homeObj.SetActive(false);

    // Pointers are placed by world corners written as anchored positions: their parent is a
    // screen-sized rectangle and they are anchored at its bottom-left corner.
    SceneObject& hints = CreateUi(scene, "Hints", canvas, {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}});
    SceneObject& pointerP = CreateUi(scene, "PointerP", hints, {{0, 0}, {0, 0}, {0, 0}, {160 * k, 100 * k}});
    AddImage(pointerP, SpriteNamed("pointer_p_left")).raycastTarget = false;
    pointerP.SetActive(false);
    SceneObject& breakAndGear =
        CreateUi(scene, "PointerBreakAndGear", hints, {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}});
    SceneObject& pointerPWithAccel =
        CreateUi(scene, "PointerPWithAccel", breakAndGear, {{0, 0}, {0, 0}, {0, 0}, {160 * k, 100 * k}});
    AddImage(pointerPWithAccel, SpriteNamed("pointer_p_left")).raycastTarget = false;
    SceneObject& pointerBreak =
        CreateUi(scene, "PointerBreakWithAccel", breakAndGear, {{0, 0}, {0, 0}, {0, 0}, {100 * k, 160 * k}});
    AddImage(pointerBreak, SpriteNamed("pointer_brake")).raycastTarget = false;
    auto& breakAndP = breakAndGear.AddComponent<PointerBreakAndP>();
    breakAndP.PointerPWithAccelObject = &pointerPWithAccel;
    breakAndP.PointerBreakWithAccelObject = &pointerBreak;
    breakAndP.gearObject = &gearObj;
    breakAndP.breakPedalObject = &brakeObj;
    breakAndP.pointerPGearImage = {SpriteNamed("pointer_p_left"), SpriteNamed("pointer_p_right")};
    breakAndGear.SetActive(false);
    pedalAccel.pointerBreakAndGear = &breakAndGear;

    // The way to a target off the screen; the targets are listed once the courses are built.
    SceneObject& guideObj = CreateUi(scene, "TargetGuide", hints, {{0, 0}, {0, 0}, {0, 0}, {90 * k, 90 * k}});
    AddImage(guideObj, SpriteNamed("guide_arrow")).raycastTarget = false;
    guideObj.SetActive(false);
    SceneObject& guideDriver = scene.CreateObject("TargetGuideDriver");
    auto& targetGuide = guideDriver.AddComponent<TargetGuide>();
    targetGuide.guideObject = &guideObj;
    targetGuide.camera = &camera;
    targetGuide.carTransform = &car.transform();

    // In the upper third, beside the middle where the car and its box stand (the longest box, a
    // parallel space, reaches 70 % of the screen's height; no box is wider than 120 of 1080 lines)
    // and below the arrow pop-up (from 80 %): the driver sees the count and what it judges.
    SceneObject& countDownObj = CreateUi(scene, "CountDown", canvas,
                                         {{0.5f, 0.73f}, {0.5f, 0.73f}, {230 * k, 0}, {125 * k, 125 * k}});
    AddImage(countDownObj, SpriteNamed("countdown_3")).raycastTarget = false;
    auto& countDown = countDownObj.AddComponent<CountDown>();
    countDown.countDownObject = &countDownObj;
    countDown.pointerPObject = &pointerP;
    countDown.gearObject = &gearObj;
    countDown.countDownNumberImage = {SpriteNamed("countdown_1"), SpriteNamed("countdown_2"),
                                      SpriteNamed("countdown_3")};
    countDown.pointerPGearImage = {SpriteNamed("pointer_p_left"), SpriteNamed("pointer_p_right")};
    countDownObj.SetActive(false);

    SceneObject& popup = CreateUi(scene, "GamePopup", canvas, {{0.45f, 0.8f}, {0.55f, 0.9f}, {0, 0}, {0, 0}});
    AddImage(popup, SpriteNamed("arrow_down")).preserveAspect = true;
    popup.GetComponent<engine::Image>()->raycastTarget = false;
    popup.SetActive(false);

    SceneObject& loadSelectObj = scene.CreateObject("LoadSelectScene");
    auto& loadSelect = loadSelectObj.AddComponent<LoadSelectScene>();
    loadSelectObj.SetActive(false);

    SceneObject& clearObj =
        CreateUi(scene, "ClearEffect", canvas, {{0.5f, 0}, {0.5f, 0}, {0, -220}, {600 * k, 200 * k}});
    AddImage(clearObj, SpriteNamed("clear_effect")).raycastTarget = false;
    auto& clear = clearObj.AddComponent<ClearEffect>();
    clear.loadSelectSceneObject = &loadSelectObj;
    clear.idleAudioSource = &idleAudio;
    clear.backGroundAudioSource = &bgm;
    clear.positionCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    clearObj.SetActive(false);
    loadSelect.ClearEffectObject = &clearObj;

    SceneObject& banner =
        CreateUi(scene, "BannerAdMOb", canvas, {{0.5f, 0}, {0.5f, 0}, {0, 60 * k}, {728 * k, 90 * k}});
    // The banner itself is drawn by the ad service at the top of the screen, above the panel.
    auto& bannerAd = banner.AddComponent<PlayCarBannerAdMob>();
    banner.SetActive(false);

    SceneObject& panel = CreateUi(scene, "GameOverPannel", canvas,
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40 * k}, {900 * k, 500 * k}});
    AddImage(panel, SpriteNamed("panel"));
    SceneObject& panelTitle =
        CreateUi(scene, "GameOverTitle", panel, {{0, 0.68f}, {1, 0.95f}, {0, 0}, {0, 0}});
    AddLabel(panelTitle, GameText("crash_title"), static_cast<int>(72 * k),
             engine::Color::RGBA8(255, 176, 32))
        .font = GameTextFont();
    SceneObject& summaryObj =
        CreateUi(scene, "AttemptSummary", panel, {{0.05f, 0.465f}, {0.95f, 0.665f}, {0, 0}, {0, 0}});
    auto& summaryLabel =
        AddLabel(summaryObj, "", static_cast<int>(30 * k), engine::Color::RGBA8(244, 246, 248));
    // Two lines in any script: tall scripts shrink rather than lose their tops.
    summaryLabel.font = GameTextFont();
    summaryLabel.autoSize = true;
    summaryLabel.minFontSize = std::max(10, static_cast<int>(18 * k));
    SceneObject& replay = CreateUi(scene, "ClickReplayButton", panel,
                                   {{0.25f, 0.27f}, {0.25f, 0.27f}, {0, 0}, {180 * k, 180 * k}});
    AddImage(replay, SpriteNamed("button_replay"));
    // Watching the drive again sits between trying again and leaving.
    SceneObject& watch =
        CreateUi(scene, "ClickWatchDrive", panel, {{0.5f, 0.27f}, {0.5f, 0.27f}, {0, 0}, {180 * k, 180 * k}});
    AddImage(watch, SpriteNamed("button_watch"));
    auto& watchDrive = watch.AddComponent<WatchDrive>();
    watchDrive.recorder = &recorder;
    watch.AddComponent<engine::Button>().onClick = [&watchDrive] { watchDrive.ClickWatchDrive(); };
    auto& summary = summaryObj.AddComponent<AttemptSummary>();
    summary.recorder = &recorder;
    summary.summaryLabel = &summaryLabel;
    summary.watchDriveObject = &watch;
    SceneObject& title =
        CreateUi(scene, "ClickGoTitle", panel, {{0.75f, 0.27f}, {0.75f, 0.27f}, {0, 0}, {180 * k, 180 * k}});
    AddImage(title, SpriteNamed("button_title"));
    auto& gameOver = panel.AddComponent<GameOverPannel>();
    gameOver.backGroudAudio = &bgm;
    gameOver.crashAudio = &crashAudio;
    gameOver.homeButtonObject = &homeObj;
    gameOver.steeringWheelObject = &wheelObj;
    gameOver.pedalBreakObject = &brakeObj;
    gameOver.pedalAccelObject = &accelObj;
    gameOver.gearObject = &gearObj;
    panel.SetActive(false);

    SceneObject& crashObj =
        CreateUi(scene, "CrashEffect", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40 * k}, {400 * k, 400 * k}});
    AddImage(crashObj, SpriteNamed("crash_effect")).raycastTarget = false;
    auto& crash = crashObj.AddComponent<ScaleAnimation>();
    crash.crashEffectObject = &crashObj;
    crash.gearPositionObject = &gearPosObj;
    crash.gameOverPannelObject = &panel;
    crash.bannerAdMobObject = &banner;
    bannerAd.gameOverPannelObject = &panel;
    crash.crachAudio = &crashAudio;
    crash.scaleCurve = engine::AnimationCurve({{0, 0, 3.0f, 3.0f}, {1, 1, 0, 0}});
    crashObj.SetActive(false);
    gameOver.crashEffetObject = &crashObj;

    carMove.carImageTransform = &car.transform();
    carMove.tireLeftImageTransform = &tireLeft.transform();
    carMove.tireRightImageTransform = &tireRight.transform();
    carMove.cameraTransform = &cameraObj.transform();
    carMove.idleAudioSource = &idleAudio;
    carMove.backGroundAudioSource = &bgm;
    carMove.breakLightObject = &breakLight;
    carMove.reverseLightObject = &reverseLight;
    carMove.carBodyObject = &body;
    carMove.crashEffectObject = &crashObj;
    carMove.cameraLookAhead = kCameraLookAhead;
    for (int i = 0; i < 10; ++i) carMove.carBodyImg[i] = SpriteNamed("car_body_" + std::to_string(i));

    // The courses: every stage's root, hidden until the set-up shows the chosen one.
    SceneObject& setupObj = scene.CreateObject("StartSetUp");
    auto& setup = setupObj.AddComponent<StartSetUp>();
    FlowObjects flow{&car, &popup, &clearObj, &countDownObj};
    std::vector<std::vector<PathLeg>> paths(StartSetUp::kStageCount);
    loadSelect.stages.assign(StartSetUp::kStageCount, nullptr);
    for (int i = 0; i < StartSetUp::kStageCount; ++i) {
        const std::string stage = StartSetUp::kStageIds[i];
        const std::string suffix = StageObjectSuffix(stage);
        const Course course = LoadCourse(stage);
        paths[i] = course.autopilot;
        SceneObject& root = scene.CreateObject("Stage" + suffix);
        BuildCourseGround(scene, root, course, suffix);
        SceneObject& first = BuildTarget(scene, root, course.firstTarget, "TargetFirst" + suffix, &car);
        SceneObject& final = BuildTarget(scene, root, course.finalTarget, "TargetFinal" + suffix, &car);
        if (TargetsFit(i, course)) {
            AddTargetComponents(i, course, first, final, flow, scene);
        } else {
            // A damaged or missing course: the stage can be driven but not cleared.
            engine::Log::Error("course " + stage + ": its targets are not of the kinds the stage needs");
        }
        root.SetActive(false);
        setup.stagesObject[i] = &root;
        setup.stagesTargetFirstObject[i] = &first;
        setup.stagesTargetFinalObject[i] = &final;
        loadSelect.stages[i] = &root;
        targetGuide.targetObjects.push_back(&first);
        targetGuide.targetObjects.push_back(&final);
    }

    setup.carImageTransform = &car.transform();
    setup.cameraTransform = &cameraObj.transform();
    setup.idleAudio = &idleAudio;
    setup.BackGroudAudio = &bgm;
    setup.bannerAdMObObject = &banner;
    setup.steeringWheelObject = &wheelObj;
    setup.breakLightObject = &breakLight;
    setup.reverseLightObject = &reverseLight;
    setup.pedalBreakObject = &brakeObj;
    setup.pedalAccelObject = &accelObj;
    setup.gearObject = &gearObj;
    setup.gameOverPannelObject = &panel;
    setup.buttonTitleObject = &homeObj;
    setup.loadSelectSceneObject = &loadSelectObj;
    replay.AddComponent<engine::Button>().onClick = [&setup, &recorder] {
        setup.ClickReplayButton();
        recorder.BeginAttempt();
    };
    title.AddComponent<engine::Button>().onClick = [&setup] { setup.ClickGoTitle(); };

    SceneObject& keys = scene.CreateObject("KeyboardDriver");
    auto& keyboard = keys.AddComponent<KeyboardDriver>();
    keyboard.steeringWheelObject = &wheelObj;
    keyboard.pedalAccelObject = &accelObj;
    keyboard.pedalBreakObject = &brakeObj;
    keyboard.gearObject = &gearObj;
    keyboard.pointerBreakAndGear = &breakAndGear;
    AddKeyLegend(scene, canvas);

    if (options.autopilot) {
        SceneObject& pilotObj = scene.CreateObject("Autopilot");
        auto& pilot = pilotObj.AddComponent<AutopilotDriver>();
        pilot.carObject = &car;
        pilot.steeringWheelObject = &wheelObj;
        pilot.pedalAccelObject = &accelObj;
        pilot.pedalBreakObject = &brakeObj;
        pilot.gearObject = &gearObj;
        pilot.paths = std::move(paths);
    }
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
