#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "game/Learning/LearningSettings.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace game {

// The options' panel of the learning aids: one check box each for the progress marks, the drive
// replay, the attempt summary and the guide lines, stored in the learning settings at once.
class LearningAidsMenu : public engine::Component {
public:
    engine::SceneObject* optionMenuObject = nullptr;
    engine::SceneObject* learningAidsObject = nullptr;
    // In the order of LearningSettings::Aid.
    std::array<engine::SceneObject*, LearningSettings::kAidCount> checkBoxObjects{};
    engine::SpritePtr checkOnImage;
    engine::SpritePtr checkOffImage;

    void ClickLearningAids();
    void ClickLearningAidsOk();
    void ClickToggleProgress() { Toggle(LearningSettings::Aid::Progress); }
    void ClickToggleDriveReplay() { Toggle(LearningSettings::Aid::DriveReplay); }
    void ClickToggleAttemptSummary() { Toggle(LearningSettings::Aid::AttemptSummary); }
    void ClickToggleGuideLines() { Toggle(LearningSettings::Aid::GuideLines); }

    void OnEnable() override;

private:
    void Toggle(LearningSettings::Aid aid);
    void ShowBoxes();
};

}  // namespace game
