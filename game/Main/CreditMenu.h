#pragma once

#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

// The credits panel's OK button: back to the main menu.
class CreditMenu : public engine::Component {
public:
    engine::SceneObject* startSetupObject = nullptr;
    engine::SceneObject* mainMenuObject = nullptr;
    engine::SceneObject* creditMeneObject = nullptr;
    engine::AudioSource* checkAudio = nullptr;

    void ClickOkButton();
};

}  // namespace game
