#pragma once

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
}

namespace game {

// Stands in for the consent flow until it exists: the main menu's set-up object starts inactive
// and waits for consent to be settled; this activates it on the scene's first frame.
class ConsentStandIn : public engine::Component {
public:
    engine::SceneObject* startSetupObject = nullptr;

    void Start() override;
};

}  // namespace game
