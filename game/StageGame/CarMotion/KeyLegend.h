#pragma once

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace game {

// The desktop keys on screen: a small list beside the controls that H or F1 shows and hides. A
// player's first drive shows it; afterwards it starts as the player last left it. Phones have no
// keys: there it stays hidden.
class KeyLegend : public engine::Component {
public:
    engine::SceneObject* keyLegendObject = nullptr;

    void Start() override;
    void Update() override;

private:
    void Show(bool shown);
    bool desktop_ = false;
};

}  // namespace game
