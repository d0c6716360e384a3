/*
 * Puts the driving controls on the canvas and ties them to the car from BuildCar, so the car has
 * to be built first. The brake pedal gets the car's brake light, and the home button calls into
 * CarMove. The gear needs the brake pedal's rectangle, so its wiring is finished only once the
 * pedal exists.
 */
#include "game/scenes/PlayCar/ControlsBuild.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/StageGame/CarMotion/CarMove.h"
#include "game/StageGame/CarMotion/Gear.h"
#include "game/StageGame/CarMotion/PedalAccel.h"
#include "game/StageGame/CarMotion/PedalBreak.h"
#include "game/StageGame/CarMotion/SteeringWheel.h"
#include "game/scenes/PlayCar/CarBuild.h"
#include "game/scenes/SceneBuild.h"

namespace game {

using engine::SceneObject;

DrivingControls BuildDrivingControls(engine::Scene& scene, SceneObject& canvas, const CarParts& car) {
    DrivingControls c;
    SceneObject& wheelObj =
        CreateUi(scene, "SteeringWheel", canvas, {{0, 0}, {0, 0}, {420, 300}, {340, 340}});
    AddImage(wheelObj, SpriteNamed("wheel"));
    wheelObj.AddComponent<SteeringWheel>();
    c.wheel = &wheelObj;

    // Stands above the wheel: the wheel covers 130 to 470 from the bottom edge, and the gear 540
    // to 940.
    SceneObject& gearObj = CreateUi(scene, "Gear", canvas, {{0, 0}, {0, 0}, {350, 740}, {200, 400}});
    AddImage(gearObj, SpriteNamed("gear_track"));
    auto& gear = gearObj.AddComponent<Gear>();
    // Placed by fractions of the gear track, so it follows when the track is moved or resized. It
    // takes no hits, which leaves touches to the track.
    SceneObject& gearPosObj =
        CreateUi(scene, "GearPos", gearObj, {{0.07f, 0.77f}, {0.44f, 0.98f}, {0, 0}, {0, 0}});
    AddImage(gearPosObj, SpriteNamed("gear_indicator")).raycastTarget = false;
    SceneObject& gearClickObj = scene.CreateObject("ParkingChangeAudio", &gearObj);
    gear.parkingChangeAudio = &AddAudioSource(gearClickObj, "gear_click");
    gear.gearPosObject = &gearPosObj;
    gear.gearBaseRect = gearObj.GetComponent<engine::RectTransform>();
    c.gear = &gearObj;
    c.gearPos = &gearPosObj;

    // The pedals hang from the bottom right corner, so a negative x runs leftwards. The brake ends
    // 445 from the right edge and the accelerator begins at 380, a gap of 65.
    SceneObject& brakeObj = CreateUi(scene, "PedalBreak", canvas, {{1, 0}, {1, 0}, {-550, 170}, {210, 130}});
    AddImage(brakeObj, SpriteNamed("pedal_brake_0"));
    auto& pedalBreak = brakeObj.AddComponent<PedalBreak>();
    pedalBreak.pedalBreakObject = &brakeObj;
    pedalBreak.breakLightObject = car.breakLight;
    pedalBreak.pedalBreakImage = {SpriteNamed("pedal_brake_0"), SpriteNamed("pedal_brake_1")};
    gear.breakPedalRect = brakeObj.GetComponent<engine::RectTransform>();
    c.brake = &brakeObj;

    SceneObject& accelObj = CreateUi(scene, "PedalAccel", canvas, {{1, 0}, {1, 0}, {-300, 230}, {160, 240}});
    AddImage(accelObj, SpriteNamed("pedal_accel_0"));
    // Looped, as the idle is: the pedal fades it out on release, however long it was held.
    AddAudioSource(accelObj, "engine_accel", true);
    // No field set here names the sound: the source sits on the pedal's own object, so keep the
    // two together.
    auto& pedalAccel = accelObj.AddComponent<PedalAccel>();
    pedalAccel.pedalAccelObject = &accelObj;
    pedalAccel.pedalAccelImage = {SpriteNamed("pedal_accel_0"), SpriteNamed("pedal_accel_1")};
    c.accel = &accelObj;
    c.pedalAccel = &pedalAccel;

    SceneObject& homeObj =
        CreateUi(scene, "ClickHomeButton", canvas, {{0.85f, 0.88f}, {0.9f, 0.93f}, {0, 0}, {0, 0}});
    AddImage(homeObj, SpriteNamed("home_button")).preserveAspect = true;
    // The pointer is copied out because the CarParts behind the reference may be gone by the time
    // the button is tapped; the CarMove itself must still exist then.
    CarMove* carMove = car.carMove;
    homeObj.AddComponent<engine::Button>().onClick = [carMove] { carMove->ClickHomeButton(); };
    // Starts hidden; the returned pointer lets the caller show it.
    homeObj.SetActive(false);
    c.home = &homeObj;
    return c;
}

}  // namespace game
