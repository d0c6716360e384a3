#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace game {

// Keeps the video picture's rectangle the largest one of the clips' shape that fits the screen,
// centred: full height on screens at least as wide as the clips, bands above and below on
// narrower ones. Follows the window when it is resized.
class VideoPictureFit : public engine::Component {
public:
    float aspect = 2636.0f / 1080.0f;

    // The picture's size on a screen of this size.
    static engine::Vec2 FittedSize(engine::Vec2 screen, float aspect);

    void Awake() override;
    void Update() override;
    // Fits the picture to the screen now, when the screen has changed since the last fit.
    void Fit();

private:
    engine::Vec2 fittedFor_{-1, -1};
};

}  // namespace game
