#include "game/StageGame/Stages/HoldBoxLook.h"

#include <cassert>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/QuadRenderer.h"
#include "game/StageGame/Stages/HoldBoxContainment.h"

namespace game {

void HoldBoxLook::Awake() {
    assert(CarObject && boxObject && "HoldBoxLook: the car and the box must be wired");
}

void HoldBoxLook::OnEnable() {
    Paint(false);
}

void HoldBoxLook::Update() {
    const auto* car = CarObject->GetComponent<engine::PolygonCollider2D>();
    const auto* box = boxObject->GetComponent<engine::BoxCollider2D>();
    Paint(car && box && HoldBoxContainment::IsCarInside(*car, *box));
}

void HoldBoxLook::Paint(bool inside) {
    carInside_ = inside;
    for (engine::QuadRenderer* q : outlineQuads) q->color = inside ? insideColor : outsideColor;
    if (fillQuad) fillQuad->color = inside ? insideFill : outsideFill;
}

}  // namespace game
