/*
 * Places the driving controls to suit the screen and the wheel side, and starts or restarts a
 * stage. Awake and each screen size change go through Relayout, which rebuilds the position tables
 * and applies them. Start and the replay button both run SetStage and then ResetCar. The stage id,
 * wheel side, pedals, gear and outcome flags are shared with the rest of the game through
 * DataManager.
 */
#include "game/StageGame/StartSetUp.h"

#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/GameManager/DataManager.h"

namespace game {
namespace {

void SetActiveIfSet(engine::SceneObject* o, bool active) {
    if (o) o->SetActive(active);
}

}  // namespace

// In each pair, entry 0 serves the wheel on the left and entry 1 the wheel on the right. A
// negative x counts back from the right edge: the steering wheel sits at 420 from anchor 0 or at
// -420 from anchor 1. The pedals take the opposite side. Relayout reads these same numbers as its
// reference, so a change here reaches every later layout.
StartSetUp::StartSetUp()
    : sWAnchorXMin{0, 1},
      sWAnchorXMax{0, 1},
      sWAnchorYMin{0, 0},
      sWAnchorYMax{0, 0},
      sWAnchoredPosX{420, -420},
      sWAnchoredPosY{300, 300},
      sWWidth(340),
      sWHeight(340),
      gearAnchorXMin{0, 1},
      gearAnchorXMax{0, 1},
      gearAnchorYMin{0, 0},
      gearAnchorYMax{0, 0},
      gearAnchoredPosX{350, -350},
      gearAnchoredPosY{740, 740},
      gearWidth(200),
      gearHeigh(400),
      pBAnchorXMin{1, 0},
      pBAnchorXMax{1, 0},
      pBAnchorYMin{0, 0},
      pBAnchorYMax{0, 0},
      pBAnchoredPosX{-550, 300},
      pBAnchoredPosY{170, 170},
      pBWidth(210),
      pBHeigh(130),
      pAAnchorXMin{1, 0},
      pAAnchorXMax{1, 0},
      pAAnchorYMin{0, 0},
      pAAnchorYMax{0, 0},
      pAAnchoredPosX{-300, 550},
      pAAnchoredPosY{230, 230},
      pAWidth(160),
      pAHeigh(240) {
    // One null slot per stage lets SetStage index a stage that was not wired and simply skip it.
    stagesObject.assign(kStageCount, nullptr);
    stagesTargetFirstObject.assign(kStageCount, nullptr);
    stagesTargetFinalObject.assign(kStageCount, nullptr);
}

// Turns a stage id into the index shared by the three stage tables; an unknown id gives 0, the
// first stage.
int StartSetUp::StageIndexOf(const std::string& stage) {
    for (size_t i = 0; i < kStageIds.size(); ++i) {
        if (stage == kStageIds[i]) return static_cast<int>(i);
    }
    // Not silently: a stage id that is no stage is a fault somewhere upstream.
    static std::string lastWarned;
    // The same unknown id in a row is logged once; a different one is logged again.
    if (stage != lastWarned) {
        lastWarned = stage;
        engine::Log::Warning("stage \"" + stage +
                             "\" is not a stage (1_1 ... 3_6, free_parking); playing 1_1");
    }
    return 0;
}

void StartSetUp::Awake() {
    Relayout();
}

// Restores, scales, then applies: SetControl must come last because it reads the scaled tables.
void StartSetUp::Relayout() {
    // The adaptations scale the tables in place: each layout starts from the reference values.
    const StartSetUp reference;
    // Without this copy the factors would pile up: at half the standard height, 420 would become
    // 210 on the first layout and 105 on the second. The anchor pairs are not copied because no
    // step changes them.
    for (auto [table, from] : {std::pair{&sWAnchoredPosX, &reference.sWAnchoredPosX},
                               {&sWAnchoredPosY, &reference.sWAnchoredPosY},
                               {&gearAnchoredPosX, &reference.gearAnchoredPosX},
                               {&gearAnchoredPosY, &reference.gearAnchoredPosY},
                               {&pBAnchoredPosX, &reference.pBAnchoredPosX},
                               {&pBAnchoredPosY, &reference.pBAnchoredPosY},
                               {&pAAnchoredPosX, &reference.pAAnchoredPosX},
                               {&pAAnchoredPosY, &reference.pAAnchoredPosY}})
        *table = *from;
    sWWidth = reference.sWWidth;
    sWHeight = reference.sWHeight;
    gearWidth = reference.gearWidth;
    gearHeigh = reference.gearHeigh;
    pBWidth = reference.pBWidth;
    pBHeigh = reference.pBHeigh;
    pAWidth = reference.pAWidth;
    pAHeigh = reference.pAHeigh;

    SetUISizeAndnchoredPosWithResoulution();
    SetAnchoredWithResolution();
    const std::string position = DataManager::Instance()->GetSteeringWheelPosition();
    // Any value other than "right" gives the left-hand layout.
    const int side = position == "right" ? 1 : 0;
    SetControl(steeringWheelObject, side, sWAnchorXMin, sWAnchorXMax, sWAnchorYMin, sWAnchorYMax,
               sWAnchoredPosX, sWAnchoredPosY, sWWidth, sWHeight);
    SetControl(gearObject, side, gearAnchorXMin, gearAnchorXMax, gearAnchorYMin, gearAnchorYMax,
               gearAnchoredPosX, gearAnchoredPosY, gearWidth, gearHeigh);
    SetControl(pedalBreakObject, side, pBAnchorXMin, pBAnchorXMax, pBAnchorYMin, pBAnchorYMax, pBAnchoredPosX,
               pBAnchoredPosY, pBWidth, pBHeigh);
    SetControl(pedalAccelObject, side, pAAnchorXMin, pAAnchorXMax, pAAnchorYMin, pAAnchorYMax, pAAnchoredPosX,
               pAAnchoredPosY, pAWidth, pAHeigh);
    SetHomeButtonPos(position);
}

// The listener captures this component, so its id is kept for OnDisable to remove it. With no
// engine or no screen service nothing is registered, and the layout from Awake stands.
void StartSetUp::OnEnable() {
    engine::Engine* eng = engine::Engine::TryCurrent();
    if (engine::Screen* screen = eng ? eng->GetService<engine::Screen>() : nullptr)
        screenListenerId_ = screen->AddSizeListener([this](int, int, int, int) { Relayout(); });
}

void StartSetUp::OnDisable() {
    engine::Engine* eng = engine::Engine::TryCurrent();
    if (engine::Screen* screen = eng ? eng->GetService<engine::Screen>() : nullptr)
        screen->RemoveSizeListener(screenListenerId_);
    screenListenerId_ = 0;
}

// Shrinks offsets and sizes by one factor, so the controls keep their proportions on a low screen.
// At half the standard height the steering wheel goes from 340 to 170 wide and from 420 to 210 off
// its edge.
void StartSetUp::SetUISizeAndnchoredPosWithResoulution() {
    const engine::Vec2 screen = engine::Canvas::ScreenSize();
    // Screens of the standard height or more keep the reference values; nothing is ever enlarged.
    if (screen.y > standardscreenHeightInt - 1) return;
    const float f = screen.y / standardscreenHeightInt;
    for (Pair* p : {&sWAnchoredPosX, &sWAnchoredPosY, &gearAnchoredPosX, &gearAnchoredPosY, &pBAnchoredPosX,
                    &pBAnchoredPosY, &pAAnchoredPosX, &pAAnchoredPosY}) {
        (*p)[0] *= f;
        (*p)[1] *= f;
    }
    for (float* v : {&sWWidth, &sWHeight, &gearWidth, &gearHeigh, &pBWidth, &pBHeigh, &pAWidth, &pAHeigh})
        *v *= f;
}

void StartSetUp::SetAnchoredWithResolution() {
    const engine::Vec2 screen = engine::Canvas::ScreenSize();
    // Either condition is enough: 1600 by 1000 has a ratio of 1.6 and qualifies whatever its
    // width.
    if (!(screen.x > standardscreenWidthInt || screen.x / screen.y < 2.0f)) return;
    // Wide or squarish screens: the controls move towards the middle, within thumb reach.
    sWAnchoredPosX[0] *= 0.65f;
    // The offsets count from the anchored edge, so a factor below 1 brings a control nearer that
    // edge: 420 becomes 273, before any height scaling.
    sWAnchoredPosX[1] *= 0.65f;
    gearAnchoredPosX[0] *= 0.65f;
    gearAnchoredPosX[1] *= 0.65f;
    // The pedal nearer the edge gets 0.8 and the farther one 0.9, so the factors swap with the
    // side. On the left-hand layout the brake goes from -550 to -495 and the accelerator from -300
    // to -240, which keeps them about 250 apart.
    pBAnchoredPosX[0] *= 0.9f;
    pBAnchoredPosX[1] *= 0.8f;
    pAAnchoredPosX[0] *= 0.8f;
    pAAnchoredPosX[1] *= 0.9f;
}

// The side must be 0 or 1, as it indexes each pair unchecked. A control that is null or has no
// RectTransform is left as it is.
void StartSetUp::SetControl(engine::SceneObject* control, int side, const Pair& anchorXMin,
                            const Pair& anchorXMax, const Pair& anchorYMin, const Pair& anchorYMax,
                            const Pair& posX, const Pair& posY, float width, float height) {
    if (!control) return;
    auto* rt = control->GetComponent<engine::RectTransform>();
    if (!rt) return;
    rt->SetAnchors({anchorXMin[side], anchorYMin[side]}, {anchorXMax[side], anchorYMax[side]});
    rt->SetAnchoredPosition({posX[side], posY[side]});
    rt->SetSizeDelta({width, height});
}

// With the wheel on the left the button goes to the top right, otherwise to the top left.
void StartSetUp::SetHomeButtonPos(const std::string& position) {
    if (position == "left") {
        homeButtonXmin = 0.85f;
        homeButtonXmax = 0.9f;
    } else {
        homeButtonXmin = 0.06f;
        homeButtonXmax = 0.11f;
    }
    homeButtonYmin = 0.88f;
    homeButtonYmax = 0.93f;
    if (!buttonTitleObject) return;
    if (auto* rt = buttonTitleObject->GetComponent<engine::RectTransform>()) {
        rt->SetAnchors({homeButtonXmin, homeButtonYmin}, {homeButtonXmax, homeButtonYmax});
    }
}

// This only ever shows the button; on Android its current state is left alone.
void StartSetUp::ShowHomeButtonUnlessAndroid() {
    if (engine::Platform::Current().kind() != engine::PlatformKind::Android)
        SetActiveIfSet(buttonTitleObject, true);
}

void StartSetUp::Start() {
    engine::Time::SetTargetFrameRate(60);
    DataManager* dm = DataManager::Instance();
    dm->isGameOver = false;
    ShowHomeButtonUnlessAndroid();
    SetStage();
    ResetCar();
    // The mute setting is a string, so it is compared with "false" rather than tested as a flag.
    if (dm->satageNow == "free_parking" && dm->GetSoundMute() == "false" && BackGroudAudio) {
        BackGroudAudio->SetVolume(1);
        BackGroudAudio->Play();
    }
}

void StartSetUp::SetStage() {
    SetActiveIfSet(loadSelectSceneObject, false);
    DataManager* dm = DataManager::Instance();
    // Both flags must be down before the stage is shown: a hold box that finds countDownEnd still
    // set from the last attempt would finish at once.
    dm->clearStage = false;
    dm->countDownEnd = false;
    const int index = StageIndexOf(dm->satageNow);
    // Hidden first, then shown again, so that the stage's components set themselves up afresh.
    SetActiveIfSet(stagesObject[index], false);
    // The targets are set while the stage is hidden. Some first targets show the final one from
    // OnEnable, and hiding the final one after that would undo the hand-over.
    SetActiveIfSet(stagesTargetFirstObject[index], true);
    SetActiveIfSet(stagesTargetFinalObject[index], false);
    SetActiveIfSet(stagesObject[index], true);
}

void StartSetUp::ResetCar() {
    if (carImageTransform) {
        carImageTransform->SetPosition({0, 0, 0});
        carImageTransform->SetRotation(0);
    }
    if (cameraTransform) {
        // Only x and y go back to the origin; the camera keeps its depth.
        cameraTransform->SetPosition({0, 0, cameraTransform->position().z});
        cameraTransform->SetRotation(0);
    }
    DataManager* dm = DataManager::Instance();
    dm->gearPos = "p";
    dm->accelPedal = false;
    dm->breakPedal = false;
    SetActiveIfSet(gameOverPannelObject, false);
    // Hiding the wheel centres it; showing it again starts it afresh.
    SetActiveIfSet(steeringWheelObject, false);
    SetActiveIfSet(steeringWheelObject, true);
    SetActiveIfSet(gearObject, true);
    SetActiveIfSet(pedalBreakObject, true);
    SetActiveIfSet(pedalAccelObject, true);
    SetActiveIfSet(breakLightObject, false);
    SetActiveIfSet(reverseLightObject, false);
}

// Does what Start does for the stage and car, and also restarts the idle sound and hides the
// banner.
void StartSetUp::ClickReplayButton() {
    SetStage();
    ResetCar();
    DataManager* dm = DataManager::Instance();
    // The game-over panel's fade of these sounds ends with the panel: a replay tapped before it
    // was over would start them at whatever volume it had reached.
    if (dm->satageNow == "free_parking" && dm->GetSoundMute() == "false" && BackGroudAudio) {
        BackGroudAudio->SetVolume(1);
        BackGroudAudio->Play();
    }
    // Cleared after the car is back at the origin; until then the hold boxes stay idle.
    dm->isGameOver = false;
    ShowHomeButtonUnlessAndroid();
    if (idleAudio) {
        idleAudio->SetVolume(1);
        idleAudio->Play();
    }
    SetActiveIfSet(bannerAdMObObject, false);
}

void StartSetUp::ClickGoTitle() {
    // The flag sits in the shared DataManager, not in this component, so it is cleared before the
    // scene changes.
    DataManager::Instance()->isGameOver = false;
    sceneObject().scene().manager().LoadScene("MainMenu");
}

}  // namespace game
