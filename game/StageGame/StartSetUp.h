#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

// Prepares the driving scene: lays out the four driving controls and the home button for the
// screen and the chosen wheel side when it is created, shows the chosen stage and puts the car at
// the start on its first frame, and offers the game-over panel's replay and title actions.
class StartSetUp : public engine::Component {
public:
    static constexpr int standardscreenWidthInt = 2636;
    static constexpr int standardscreenHeightInt = 1080;
    static constexpr int kStageCount = 13;
    // Stage identifiers by stage index: the twelve lessons, then free parking.
    static constexpr std::array<const char*, kStageCount> kStageIds{
        "1_1", "1_2", "2_1", "2_2", "2_3", "2_4", "3_1", "3_2", "3_3", "3_4", "3_5", "3_6", "free_parking"};

    StartSetUp();

    engine::Transform* carImageTransform = nullptr;
    engine::Transform* cameraTransform = nullptr;
    engine::AudioSource* idleAudio = nullptr;
    engine::AudioSource* BackGroudAudio = nullptr;
    engine::SceneObject* bannerAdMObObject = nullptr;
    engine::SceneObject* steeringWheelObject = nullptr;
    engine::SceneObject* breakLightObject = nullptr;
    engine::SceneObject* reverseLightObject = nullptr;
    engine::SceneObject* pedalBreakObject = nullptr;
    engine::SceneObject* pedalAccelObject = nullptr;
    engine::SceneObject* gearObject = nullptr;
    engine::SceneObject* gameOverPannelObject = nullptr;
    engine::SceneObject* buttonTitleObject = nullptr;
    engine::SceneObject* loadSelectSceneObject = nullptr;
    std::vector<engine::SceneObject*> stagesObject;
    std::vector<engine::SceneObject*> stagesTargetFirstObject;
    std::vector<engine::SceneObject*> stagesTargetFinalObject;

    void SetStage();
    void ClickReplayButton();
    void ClickGoTitle();

    // The stage index of a stage identifier; anything unknown is the first lesson.
    static int StageIndexOf(const std::string& stage);

    // The layout again, for the screen as it is now (a window that changed size), from the
    // reference tables by the same steps as when the scene was made.
    void Relayout();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    using Pair = std::array<float, 2>;

    void ResetCar();
    void SetHomeButtonPos(const std::string& position);
    void SetUISizeAndnchoredPosWithResoulution();
    void SetAnchoredWithResolution();
    void SetControl(engine::SceneObject* control, int side, const Pair& anchorXMin, const Pair& anchorXMax,
                    const Pair& anchorYMin, const Pair& anchorYMax, const Pair& posX, const Pair& posY,
                    float width, float height);
    void ShowHomeButtonUnlessAndroid();

    // Layout tables, indexed by the side index (0: wheel on the left, 1: on the right).
    Pair sWAnchorXMin, sWAnchorXMax, sWAnchorYMin, sWAnchorYMax, sWAnchoredPosX, sWAnchoredPosY;
    float sWWidth, sWHeight;
    Pair gearAnchorXMin, gearAnchorXMax, gearAnchorYMin, gearAnchorYMax, gearAnchoredPosX, gearAnchoredPosY;
    float gearWidth, gearHeigh;
    Pair pBAnchorXMin, pBAnchorXMax, pBAnchorYMin, pBAnchorYMax, pBAnchoredPosX, pBAnchoredPosY;
    float pBWidth, pBHeigh;
    Pair pAAnchorXMin, pAAnchorXMax, pAAnchorYMin, pAAnchorYMax, pAAnchoredPosX, pAAnchoredPosY;
    float pAWidth, pAHeigh;
    float homeButtonXmin = 0, homeButtonXmax = 0, homeButtonYmin = 0, homeButtonYmax = 0;
    int screenListenerId_ = 0;
};

}  // namespace game
