/*
 * Makes the driving scene's car, camera, sounds, tyre tracks and guide lines, and hands them on as
 * plain pointers in CarParts, which owns nothing. The work takes two calls: BuildCar creates the
 * objects, and WireCarMove then fills in CarMove's fields. They are apart because CarMove also
 * needs the crash effect, which is made elsewhere. Until the second call, CarMove has none of
 * these links.
 */
#include "game/scenes/PlayCar/CarBuild.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/Learning/AttemptRecorder.h"
#include "game/Learning/GuideLines.h"
#include "game/StageGame/CarMotion/CarGeometry.h"
#include "game/StageGame/CarMotion/CarMove.h"
#include "game/StageGame/CarMotion/TrackRenderer.h"
#include "game/StageGame/ViewAhead.h"
#include "game/scenes/PlayCar/WorldOrder.h"
#include "game/scenes/SceneBuild.h"

namespace game {
namespace {

using engine::SceneObject;

const engine::Color kGrass = engine::Color::RGBA8(96, 160, 72);
// An alpha of 150 out of 255, about 59%, lets the ground show through the tracks.
const engine::Color kTrack = engine::Color::RGBA8(34, 34, 38, 150);

}  // namespace

CarParts BuildCar(engine::Scene& scene, const SceneOptions& options) {
    CarParts parts;
    SceneObject& cameraObj = scene.CreateObject("Camera");
    auto& camera = cameraObj.AddComponent<engine::Camera>();
    // The view's size and the camera's place along the heading: see ViewAhead.
    camera.orthographicSize = ViewAhead::kHalfHeight;
    parts.viewAhead = &cameraObj.AddComponent<ViewAhead>();
    camera.backgroundColor = kGrass;
    parts.cameraObject = &cameraObj;
    parts.camera = &camera;

    SceneObject& car = scene.CreateObject("CarImage");
    parts.car = &car;
    parts.carMove = &car.AddComponent<CarMove>();
    parts.recorder = &car.AddComponent<AttemptRecorder>();
    // A run driven by the autopilot must not count as the player's progress.
    parts.recorder->countsForProgress = !options.autopilot;
    car.AddComponent<engine::Rigidbody2D>();
    const auto& outline = CarGeometry::kOutline;
    // The collision shape comes from the outline and not from the body sprite, so a change to
    // kBodySize here alters only the picture.
    car.AddComponent<engine::PolygonCollider2D>().SetPoints({outline.begin(), outline.end()});
    // The body starts with picture 0; WireCarMove supplies the full set of colours.
    parts.body = &WorldSprite(scene, "CarBody", &car, CarGeometry::kBodyCentre, CarGeometry::kBodySize, 0,
                              "car_body_0", WorldOrder::kCar);
    // The front tyres sit one wheelbase ahead of the car's origin, which puts the origin on the
    // rear axle, midway between the wheels. The other positions on the car are measured from
    // there.
    parts.tireLeft =
        &WorldSprite(scene, "TireLeftImage", &car, {-CarGeometry::kTyreX, CarGeometry::kWheelbase},
                     CarGeometry::kTyreSize, 0, "tyre", WorldOrder::kCar + 1);
    parts.tireRight =
        &WorldSprite(scene, "TireRightImage", &car, {CarGeometry::kTyreX, CarGeometry::kWheelbase},
                     CarGeometry::kTyreSize, 0, "tyre", WorldOrder::kCar + 1);
    // Both lights have the same place, size and drawing order, so they overlap when both are
    // shown. Their order is one step above the tyres and two above the body.
    parts.breakLight = &WorldSprite(scene, "BreakLight", &car, CarGeometry::kLightCentre,
                                    CarGeometry::kLightSize, 0, "brake_light", WorldOrder::kCar + 2);
    parts.reverseLight = &WorldSprite(scene, "ReverseLight", &car, CarGeometry::kLightCentre,
                                      CarGeometry::kLightSize, 0, "reverse_light", WorldOrder::kCar + 2);
    // Both lights start off. The brake light's object is later given to CarMove and to the brake
    // pedal alike.
    parts.breakLight->SetActive(false);
    parts.reverseLight->SetActive(false);
    // These two objects draw nothing: they mark the rear wheels at y = 0 and, as children of the
    // car, move and turn with it, which gives the track lines their points to follow.
    SceneObject& trackLeft = scene.CreateObject("TrackPointLeft", &car);
    trackLeft.transform().SetLocalPosition({-CarGeometry::kTyreX, 0, 0});
    SceneObject& trackRight = scene.CreateObject("TrackPointRight", &car);
    trackRight.transform().SetLocalPosition({CarGeometry::kTyreX, 0, 0});
    SceneObject& idleObj = scene.CreateObject("IdleAudio", &car);
    parts.idleAudio = &AddAudioSource(idleObj, "engine_idle", true);

    // This sound and the crash sound have no parent, unlike the idle sound, which belongs to the
    // car.
    SceneObject& bgmObj = scene.CreateObject("BackGroudAudio");
    parts.backgroundAudio = &AddAudioSource(bgmObj, "bgm_drive", true);
    SceneObject& crashAudioObj = scene.CreateObject("CrachAudio");
    parts.crashAudio = &AddAudioSource(crashAudioObj, "crash");

    SceneObject& tracks = scene.CreateObject("TrackRenderer");
    auto& trackRenderer = tracks.AddComponent<TrackRenderer>();
    for (int i = 1; i <= 2; ++i) {
        SceneObject& lineObj = scene.CreateObject("LineRenderer_" + std::to_string(i), &tracks);
        auto& line = lineObj.AddComponent<engine::LineRenderer>();
        line.widthWorld = 0.9f;
        line.color = kTrack;
        // WorldOrder::kTrack is a drawing order; the kTrack one line up is this file's colour.
        line.sortingOrder = WorldOrder::kTrack;
        line.cacheDrawn = true;
        (i == 1 ? trackRenderer.lineRenderer_1 : trackRenderer.lineRenderer_2) = &line;
    }
    // The numbers must keep to their sides: 1 is the left wheel and 2 the right.
    trackRenderer.character_1 = &trackLeft.transform();
    trackRenderer.character_2 = &trackRight.transform();

    SceneObject& guides = scene.CreateObject("GuideLines");
    auto& guideLines = guides.AddComponent<GuideLines>();
    guideLines.carTransform = &car.transform();
    for (int i = 0; i < 2; ++i) {
        SceneObject& lineObj = scene.CreateObject(i == 0 ? "GuideLineLeft" : "GuideLineRight", &guides);
        auto& line = lineObj.AddComponent<engine::LineRenderer>();
        // Half the width of the tyre tracks, which are 0.9.
        line.widthWorld = 0.45f;
        line.color = engine::Color::RGBA8(255, 214, 64, 200);
        line.sortingOrder = WorldOrder::kGuide;
        (i == 0 ? guideLines.lineLeft : guideLines.lineRight) = &line;
    }
    return parts;
}

// The pointers in car are followed without a test, so pass the parts BuildCar returned, not a
// default-made CarParts.
void WireCarMove(const CarParts& car, SceneObject& crashEffect) {
    CarMove& carMove = *car.carMove;
    carMove.carImageTransform = &car.car->transform();
    carMove.tireLeftImageTransform = &car.tireLeft->transform();
    carMove.tireRightImageTransform = &car.tireRight->transform();
    carMove.cameraTransform = &car.cameraObject->transform();
    carMove.idleAudioSource = car.idleAudio;
    carMove.backGroundAudioSource = car.backgroundAudio;
    carMove.breakLightObject = car.breakLight;
    carMove.reverseLightObject = car.reverseLight;
    carMove.carBodyObject = car.body;
    carMove.crashEffectObject = &crashEffect;
    carMove.viewAhead = car.viewAhead;
    // The index is the number in the sprite's name, so entry 3 holds car_body_3; raising
    // kCarColorCount calls for a sprite for each new number.
    for (int i = 0; i < CarMove::kCarColorCount; ++i)
        carMove.carBodyImg[i] = SpriteNamed("car_body_" + std::to_string(i));
}

}  // namespace game
