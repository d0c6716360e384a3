#include "game/scenes/PlayCar/HintsBuild.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/StageGame/CarMotion/PedalAccel.h"
#include "game/StageGame/CountDown.h"
#include "game/StageGame/PointerBreakAndP.h"
#include "game/StageGame/TargetGuide.h"
#include "game/scenes/PlayCar/CarBuild.h"
#include "game/scenes/PlayCar/ControlsBuild.h"
#include "game/scenes/SceneBuild.h"

namespace game {

using engine::SceneObject;

DrivingHints BuildDrivingHints(engine::Scene& scene, SceneObject& canvas, const CarParts& car,
                               const DrivingControls& controls) {
    DrivingHints h;
    // Sized for the reference screen's 1080 lines and scaled to this one.
    const float k = engine::Canvas::ScreenSize().y / 1080.0f;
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
    breakAndP.gearObject = controls.gear;
    breakAndP.breakPedalObject = controls.brake;
    breakAndP.pointerPGearImage = {SpriteNamed("pointer_p_left"), SpriteNamed("pointer_p_right")};
    breakAndGear.SetActive(false);
    controls.pedalAccel->pointerBreakAndGear = &breakAndGear;
    h.pointerBreakAndGear = &breakAndGear;

    // The way to a target off the screen; the targets are listed once the courses are built.
    SceneObject& guideObj = CreateUi(scene, "TargetGuide", hints, {{0, 0}, {0, 0}, {0, 0}, {90 * k, 90 * k}});
    AddImage(guideObj, SpriteNamed("guide_arrow")).raycastTarget = false;
    guideObj.SetActive(false);
    SceneObject& guideDriver = scene.CreateObject("TargetGuideDriver");
    auto& targetGuide = guideDriver.AddComponent<TargetGuide>();
    targetGuide.guideObject = &guideObj;
    targetGuide.camera = car.camera;
    targetGuide.carTransform = &car.car->transform();
    h.targetGuide = &targetGuide;

    // In the upper third, beside the middle where the car and its box stand (the longest box, a
    // parallel space, reaches 70 % of the screen's height; no box is wider than 120 of 1080 lines)
    // and below the arrow pop-up (from 80 %): the driver sees the count and what it judges.
    SceneObject& countDownObj = CreateUi(scene, "CountDown", canvas,
                                         {{0.5f, 0.73f}, {0.5f, 0.73f}, {230 * k, 0}, {125 * k, 125 * k}});
    AddImage(countDownObj, SpriteNamed("countdown_3")).raycastTarget = false;
    auto& countDown = countDownObj.AddComponent<CountDown>();
    countDown.countDownObject = &countDownObj;
    countDown.pointerPObject = &pointerP;
    countDown.gearObject = controls.gear;
    countDown.countDownNumberImage = {SpriteNamed("countdown_1"), SpriteNamed("countdown_2"),
                                      SpriteNamed("countdown_3")};
    countDown.pointerPGearImage = {SpriteNamed("pointer_p_left"), SpriteNamed("pointer_p_right")};
    countDownObj.SetActive(false);
    h.countDown = &countDownObj;

    SceneObject& popup = CreateUi(scene, "GamePopup", canvas, {{0.45f, 0.8f}, {0.55f, 0.9f}, {0, 0}, {0, 0}});
    AddImage(popup, SpriteNamed("arrow_down")).preserveAspect = true;
    popup.GetComponent<engine::Image>()->raycastTarget = false;
    popup.SetActive(false);
    h.popup = &popup;
    // The arrow keeps off the controls and the signs; the key list joins once it is built.
    targetGuide.avoidObjects = {controls.wheel, controls.gear, controls.brake, controls.accel,
                                controls.home, &countDownObj, &popup};
    return h;
}

}  // namespace game
