#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

// The car-colour panel: ten colour buttons with a preview of the car body, and OK, which stores
// the colour and ends the first-run choices or returns to the options.
class SelectCarColor : public engine::Component {
public:
    static constexpr int kColorCount = 10;

    SelectCarColor();

    engine::SceneObject* settingCarColorObject = nullptr;
    engine::SceneObject* startSetupObject = nullptr;
    engine::SceneObject* mainMenuObject = nullptr;
    engine::SceneObject* optionMenuObject = nullptr;
    engine::SceneObject* carBoxBodyObject = nullptr;
    engine::AudioSource* checkAudio = nullptr;
    std::vector<engine::SpritePtr> carBody;

    void OnEnable() override;

    void ClickCarColorButton(int k);
    void ClickCarColorButton_0() { ClickCarColorButton(0); }
    void ClickCarColorButton_1() { ClickCarColorButton(1); }
    void ClickCarColorButton_2() { ClickCarColorButton(2); }
    void ClickCarColorButton_3() { ClickCarColorButton(3); }
    void ClickCarColorButton_4() { ClickCarColorButton(4); }
    void ClickCarColorButton_5() { ClickCarColorButton(5); }
    void ClickCarColorButton_6() { ClickCarColorButton(6); }
    void ClickCarColorButton_7() { ClickCarColorButton(7); }
    void ClickCarColorButton_8() { ClickCarColorButton(8); }
    void ClickCarColorButton_9() { ClickCarColorButton(9); }
    void ClickOkButton();

    int pendingColor() const { return selectColorTmp; }

private:
    void ShowBody(int k);

    int selectColorTmp = 0;
};

}  // namespace game
