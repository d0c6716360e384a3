/*
 * Builds the screens that end a drive: the clear effect, the crash effect, the game-over panel
 * with its summary and four buttons, the banner, and the object that brings the panel back after a
 * replay. One function creates the objects, points their components at each other and at the car
 * and controls, and returns the handles the rest of the scene needs. The visible pieces start
 * inactive. A shared archive carries a finished attempt between visits to the scene, and its
 * pending return is used up here.
 */
#include "game/scenes/PlayCar/PanelBuild.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"
#include "game/Learning/AttemptRecorder.h"
#include "game/Learning/AttemptSummary.h"
#include "game/Learning/DriveRecord.h"
#include "game/Main/GameTexts.h"
#include "game/StageGame/ClearEffect.h"
#include "game/StageGame/GameOverPannel.h"
#include "game/StageGame/GameOverPlacement.h"
#include "game/StageGame/GameOverReturn.h"
#include "game/StageGame/LoadSelectScene.h"
#include "game/StageGame/PlayCarBannerAdMob.h"
#include "game/StageGame/ScaleAnimation.h"
#include "game/scenes/PlayCar/CarBuild.h"
#include "game/scenes/PlayCar/ControlsBuild.h"
#include "game/scenes/SceneBuild.h"

namespace game {

using engine::SceneObject;

// Build order follows the pointers: an object is created before the component that refers to it is
// filled in, and links that run both ways are closed once the second object exists. The parts of
// `car` and `controls` used here, such as `car.recorder` and `controls.gearPos`, must therefore be
// set before the call.
EndPanels BuildEndPanels(engine::Scene& scene, SceneObject& canvas, const CarParts& car,
                         const DrivingControls& controls) {
    EndPanels p;
    // Sized for the reference screen's 1080 lines and scaled to this one.
    const float k = engine::Canvas::ScreenSize().y / 1080.0f;
    // Created first because the clear effect needs its address; the link back to the effect is set
    // further down.
    SceneObject& loadSelectObj = scene.CreateObject("LoadSelectScene");
    auto& loadSelect = loadSelectObj.AddComponent<LoadSelectScene>();
    loadSelectObj.SetActive(false);
    p.loadSelect = &loadSelectObj;
    p.loadSelectScene = &loadSelect;

    // Anchored to the middle of the screen's bottom edge with a negative offset, so it starts
    // below the visible area.
    SceneObject& clearObj =
        CreateUi(scene, "ClearEffect", canvas, {{0.5f, 0}, {0.5f, 0}, {0, -220}, {600 * k, 200 * k}});
    AddImage(clearObj, SpriteNamed("clear_effect")).raycastTarget = false;
    auto& clear = clearObj.AddComponent<ClearEffect>();
    clear.loadSelectSceneObject = &loadSelectObj;
    clear.idleAudioSource = car.idleAudio;
    clear.backGroundAudioSource = car.backgroundAudio;
    // The curve runs from 0 to 1 over a time of 0 to 1, so it gives a fraction of the movement,
    // not a distance in pixels.
    clear.positionCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    clearObj.SetActive(false);
    loadSelect.ClearEffectObject = &clearObj;
    p.clearEffect = &clearObj;

    SceneObject& banner =
        CreateUi(scene, "BannerAdMOb", canvas, {{0.5f, 0}, {0.5f, 0}, {0, 60 * k}, {728 * k, 90 * k}});
    // The banner itself is drawn by the ad service at the top of the screen, above the panel.
    auto& bannerAd = banner.AddComponent<PlayCarBannerAdMob>();
    banner.SetActive(false);
    p.banner = &banner;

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
    // Four buttons: try again, watch the drive, the lessons, the title.
    SceneObject& replay = CreateUi(scene, "ClickReplayButton", panel,
                                   {{0.125f, 0.27f}, {0.125f, 0.27f}, {0, 0}, {180 * k, 180 * k}});
    AddImage(replay, SpriteNamed("button_replay"));
    // No click handler is attached here; the button goes back to the caller, as the title button
    // does.
    p.replayButton = &replay;
    // Watching the drive again sits between trying again and leaving.
    SceneObject& watch = CreateUi(scene, "ClickWatchDrive", panel,
                                  {{0.375f, 0.27f}, {0.375f, 0.27f}, {0, 0}, {180 * k, 180 * k}});
    AddImage(watch, SpriteNamed("button_watch"));
    auto& watchDrive = watch.AddComponent<WatchDrive>();
    // The same recorder feeds the replay button, the summary, the panel's placement and the crash
    // effect, so they all refer to one attempt.
    watchDrive.recorder = car.recorder;
    watchDrive.carTransform = &car.car->transform();
    watchDrive.cameraTransform = &car.cameraObject->transform();
    // The handler holds a reference to the component, not a copy, so `watchDrive` must live as
    // long as the button can be clicked.
    watch.AddComponent<engine::Button>().onClick = [&watchDrive] { watchDrive.ClickWatchDrive(); };
    // Added only now, although its label was made earlier, because it also needs the watch button.
    auto& summary = summaryObj.AddComponent<AttemptSummary>();
    summary.recorder = car.recorder;
    summary.summaryLabel = &summaryLabel;
    summary.watchDriveObject = &watch;
    // The lessons have no picture of their own: the button says the word.
    SceneObject& lessons = CreateUi(scene, "ClickGoLessons", panel,
                                    {{0.625f, 0.27f}, {0.625f, 0.27f}, {0, 0}, {180 * k, 180 * k}});
    AddImage(lessons, SpriteNamed("button_plain"));
    SceneObject& lessonsText =
        CreateUi(scene, "Label", lessons, {{0.06f, 0.25f}, {0.94f, 0.75f}, {0, 0}, {0, 0}});
    auto& lessonsLabel =
        AddLabel(lessonsText, GameText("button_lessons"), static_cast<int>(40 * k), engine::Color::RGBA8(244, 246, 248));
    lessonsLabel.font = GameTextFont();
    lessonsLabel.rtl = GameTextRightToLeft("button_lessons");
    lessonsLabel.autoSize = true;
    lessonsLabel.minFontSize = std::max(10, static_cast<int>(20 * k));
    SceneObject& title = CreateUi(scene, "ClickGoTitle", panel,
                                  {{0.875f, 0.27f}, {0.875f, 0.27f}, {0, 0}, {180 * k, 180 * k}});
    AddImage(title, SpriteNamed("button_title"));
    p.titleButton = &title;
    auto& gameOver = panel.AddComponent<GameOverPannel>();
    gameOver.carMove = car.carMove;
    // Attached here and not beside the button's other set-up because the handler captures
    // `gameOver`, which has only just been created.
    lessons.AddComponent<engine::Button>().onClick = [&gameOver] { gameOver.ClickGoLessons(); };
    auto& placement = panel.AddComponent<GameOverPlacement>();
    placement.carTransform = &car.car->transform();
    placement.camera = car.camera;
    placement.recorder = car.recorder;
    p.placement = &placement;
    gameOver.backGroudAudio = car.backgroundAudio;
    gameOver.crashAudio = car.crashAudio;
    gameOver.homeButtonObject = controls.home;
    gameOver.steeringWheelObject = controls.wheel;
    gameOver.pedalBreakObject = controls.brake;
    gameOver.pedalAccelObject = controls.accel;
    gameOver.gearObject = controls.gear;
    panel.SetActive(false);
    p.panel = &panel;

    SceneObject& crashObj =
        CreateUi(scene, "CrashEffect", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40 * k}, {400 * k, 400 * k}});
    AddImage(crashObj, SpriteNamed("crash_effect")).raycastTarget = false;
    auto& crash = crashObj.AddComponent<ScaleAnimation>();
    crash.crashEffectObject = &crashObj;
    crash.gearPositionObject = controls.gearPos;
    crash.gameOverPannelObject = &panel;
    crash.bannerAdMobObject = &banner;
    // The banner was built before the panel, so its pointer to the panel has to wait until this
    // point.
    bannerAd.gameOverPannelObject = &panel;
    crash.crachAudio = car.crashAudio;
    crash.scaleCurve = engine::AnimationCurve({{0, 0, 3.0f, 3.0f}, {1, 1, 0, 0}});
    auto& atContact = crashObj.AddComponent<CrashEffectAtContact>();
    atContact.camera = car.camera;
    atContact.recorder = car.recorder;
    crashObj.SetActive(false);
    // Closes the loop between the two: the crash effect already points at the panel, and the panel
    // now points at the effect.
    gameOver.crashEffetObject = &crashObj;
    p.crashEffect = &crashObj;

    // Back from watching the replay of the attempt that ended here: its panel again.
    SceneObject& backObj = scene.CreateObject("GameOverReturn");
    auto& back = backObj.AddComponent<GameOverReturn>();
    back.carTransform = &car.car->transform();
    back.cameraTransform = &car.cameraObject->transform();
    back.idleAudio = car.idleAudio;
    back.backgroundAudio = car.backgroundAudio;
    back.gameOverPannelObject = &panel;
    back.bannerAdMobObject = &banner;
    // Nothing happens without an archive or a pending return, which is the case for an ordinary
    // start of a stage.
    if (DriveArchive* archive = DriveArchive::Current(); archive && archive->backToPanel) {
        const auto& record = archive->backToPanel->record;
        // The record may be null, and it must belong to the stage now being played; a return left
        // over from another stage does not bring up this panel.
        if (record && record->stage == DataManager::Instance()->satageNow) {
            back.returning = archive->backToPanel;
            car.recorder->endedBefore = record;
        }
        // Cleared whether or not the stage matched, so one return is offered only once. This must
        // stay after the assignments above, because `record` is a reference into the object being
        // released.
        archive->backToPanel.reset();
    }
    return p;
}

}  // namespace game
