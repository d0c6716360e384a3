#pragma once

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
}

namespace game {

// Tells a new player, in the first seconds of a lecture, that a tap on the picture brings up the
// controls: a small line in the player's language over the top of the picture. It goes after a
// few seconds, and at once when the controls come up.
class LectureTapHint : public engine::Component {
public:
    static constexpr double kShowSec = 5.0;

    engine::SceneObject* hintObject = nullptr;   // the hint's box
    engine::SceneObject* labelObject = nullptr;  // its text label
    engine::SceneObject* panelObject = nullptr;  // the control panel

    void Start() override;
    void Update() override;

private:
    double shownSec_ = 0;
    bool done_ = false;
};

}  // namespace game
