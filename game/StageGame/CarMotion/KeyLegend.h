#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

// The desktop keys on screen: a small list beside the controls that H or F1 shows and hides. A
// player's first drive shows it; afterwards it starts as the player last left it. Phones have no
// keys: there it stays hidden. It lists only the keys that work: after a crash, just its own.
class KeyLegend : public engine::Component {
public:
    engine::SceneObject* keyLegendObject = nullptr;
    // The list's text and the list's size (on the 1080-line reference screen) while driving and
    // after a crash.
    engine::TextLabel* keysLabel = nullptr;
    std::string drivingKeys;
    std::string afterCrashKeys;
    engine::Vec2 drivingSize;
    engine::Vec2 afterCrashSize;

    void Start() override;
    void Update() override;

private:
    void Show(bool shown);
    void ListKeysFor(bool gameOver);
    bool desktop_ = false;
    int listedFor_ = -1;
};

}  // namespace game
