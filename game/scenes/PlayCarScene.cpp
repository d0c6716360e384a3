/*
 * Assembles the driving scene by calling the part builders in order of need: the car, then the
 * canvas, controls, hints and end panels, with later builders taking the results of earlier ones.
 * Those results carry pointers, which are then copied into the components that act on them. One
 * loop builds the course of every stage. The set-up, the keyboard driver and the optional
 * autopilot all receive the same wheel, pedal and gear objects.
 */
#include "game/scenes/PlayCarScene.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/Learning/AttemptRecorder.h"
#include "game/StageGame/Autopilot/AutopilotDriver.h"
#include "game/StageGame/CarMotion/KeyboardDriver.h"
#include "game/StageGame/LoadSelectScene.h"
#include "game/StageGame/StartSetUp.h"
#include "game/StageGame/GameOverPlacement.h"
#include "game/StageGame/TargetGuide.h"
#include "game/scenes/KeyLegendPanel.h"
#include "game/scenes/PlayCar/CarBuild.h"
#include "game/scenes/PlayCar/ControlsBuild.h"
#include "game/scenes/PlayCar/CourseBuild.h"
#include "game/scenes/PlayCar/HintsBuild.h"
#include "game/scenes/PlayCar/PanelBuild.h"
#include "game/scenes/SceneBuild.h"

namespace game {
namespace {

using engine::SceneObject;

// The scene's set-up: what it shows, hides and puts back at each start and replay.
void WireStartSetUp(StartSetUp& setup, const CarParts& car, const DrivingControls& controls,
                    const EndPanels& end) {
    setup.carImageTransform = &car.car->transform();
    setup.cameraTransform = &car.cameraObject->transform();
    setup.idleAudio = car.idleAudio;
    setup.BackGroudAudio = car.backgroundAudio;
    setup.bannerAdMObObject = end.banner;
    setup.steeringWheelObject = controls.wheel;
    setup.breakLightObject = car.breakLight;
    setup.reverseLightObject = car.reverseLight;
    setup.pedalBreakObject = controls.brake;
    setup.pedalAccelObject = controls.accel;
    setup.gearObject = controls.gear;
    setup.gameOverPannelObject = end.panel;
    setup.buttonTitleObject = controls.home;
    setup.loadSelectSceneObject = end.loadSelect;
    // Copied to a local so that the click handler holds the pointer itself; a reference to `car`
    // would dangle once the scene has been built.
    AttemptRecorder* recorder = car.recorder;
    // The set-up handles the replay click first, and only then does the recorder begin its new
    // attempt. The handler refers to the set-up component itself, which must live as long as the
    // button can be clicked.
    end.replayButton->AddComponent<engine::Button>().onClick = [&setup, recorder] {
        setup.ClickReplayButton();
        recorder->BeginAttempt();
    };
    end.titleButton->AddComponent<engine::Button>().onClick = [&setup] { setup.ClickGoTitle(); };
}

}  // namespace

void BuildPlayCarScene(engine::Scene& scene, const SceneOptions& options) {
    const CarParts car = BuildCar(scene, options);

    // The screen overlay: controls, hints, effects, panel. The controls are laid out by the set-up;
    // the rest is sized for the reference screen's 1080 lines and scaled to this one.
    SceneObject& canvas = CreateCanvas(scene, "Canvas");
    const DrivingControls controls = BuildDrivingControls(scene, canvas, car);
    const DrivingHints hints = BuildDrivingHints(scene, canvas, car, controls);
    const EndPanels end = BuildEndPanels(scene, canvas, car, controls);
    // This waits until here because the crash effect comes from the end panels, which themselves
    // need the car.
    WireCarMove(car, *end.crashEffect);

    // The courses: every stage's root, hidden until the set-up shows the chosen one.
    SceneObject& setupObj = scene.CreateObject("StartSetUp");
    auto& setup = setupObj.AddComponent<StartSetUp>();
    const FlowObjects flow{car.car, hints.popup, end.clearEffect, hints.countDown};
    std::vector<std::vector<PathLeg>> paths(StartSetUp::kStageCount);
    end.loadSelectScene->stages.assign(StartSetUp::kStageCount, nullptr);
    // Index i means the same stage in `paths`, in the set-up's arrays and in the selection scene's
    // list, so they must stay in step.
    for (int i = 0; i < StartSetUp::kStageCount; ++i) {
        StageCourse stage = BuildStageCourse(scene, i, flow);
        paths[i] = std::move(stage.autopilot);
        setup.stagesObject[i] = stage.root;
        setup.stagesTargetFirstObject[i] = stage.first;
        setup.stagesTargetFinalObject[i] = stage.final;
        end.loadSelectScene->stages[i] = stage.root;
        // Each stage adds two entries, its first target before its final one, so stage 2 adds this
        // loop's fifth and sixth.
        hints.targetGuide->targetObjects.push_back(stage.first);
        hints.targetGuide->targetObjects.push_back(stage.final);
    }
    WireStartSetUp(setup, car, controls, end);

    SceneObject& keys = scene.CreateObject("KeyboardDriver");
    auto& keyboard = keys.AddComponent<KeyboardDriver>();
    keyboard.steeringWheelObject = controls.wheel;
    keyboard.pedalAccelObject = controls.accel;
    keyboard.pedalBreakObject = controls.brake;
    keyboard.gearObject = controls.gear;
    keyboard.pointerBreakAndGear = hints.pointerBreakAndGear;
    SceneObject& keyLegend = AddKeyLegend(scene, canvas, hints.targetGuide);
    // The legend is created after the panel placement and the guide, so it joins their avoid lists
    // here.
    end.placement->avoidObjects.push_back(&keyLegend);
    hints.targetGuide->avoidObjects.push_back(&keyLegend);

    if (options.autopilot) {
        SceneObject& pilotObj = scene.CreateObject("Autopilot");
        auto& pilot = pilotObj.AddComponent<AutopilotDriver>();
        pilot.carObject = car.car;
        pilot.steeringWheelObject = controls.wheel;
        pilot.pedalAccelObject = controls.accel;
        pilot.pedalBreakObject = controls.brake;
        pilot.gearObject = controls.gear;
        // The legs are collected on every run but used only here. The move hands them over, so
        // `paths` must not be read afterwards.
        pilot.paths = std::move(paths);
    }
}

}  // namespace game
