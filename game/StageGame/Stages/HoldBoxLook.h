#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace engine {
class QuadRenderer;
class SceneObject;
}  // namespace engine

namespace game {

// How a hold box is drawn: its outline and fill change colour while the whole car lies inside it
// (by the same test the box counts down by), so the driver sees why the count starts or does not.
// While the car is partly in, each side it sticks out over is red and the others green, so an
// almost-parked driver sees which way to move.
class HoldBoxLook : public engine::Component {
public:
    engine::SceneObject* CarObject = nullptr;  // carries the car's polygon collider
    engine::SceneObject* boxObject = nullptr;  // carries the box collider
    // The outline's sides in the order bottom, top, left, right.
    std::vector<engine::QuadRenderer*> outlineQuads;
    engine::QuadRenderer* fillQuad = nullptr;
    engine::Color outsideColor = engine::Color::RGBA8(250, 204, 60);
    engine::Color insideColor = engine::Color::RGBA8(63, 208, 122);
    engine::Color crossedColor = engine::Color::RGBA8(236, 58, 50);
    engine::Color outsideFill = engine::Color::RGBA8(255, 255, 255, 36);
    engine::Color insideFill = engine::Color::RGBA8(63, 208, 122, 70);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    bool carInside() const { return carInside_; }

private:
    // `crossed` holds bottom, top, left, right: the sides the car is over while partly in.
    void Paint(bool inside, const bool (&crossed)[4] = {false, false, false, false}, bool partlyIn = false);

    bool carInside_ = false;
};

}  // namespace game
