/*
 * Colours the outline and fill of a hold box from the car's place in it. Update asks
 * HoldBoxContainment two questions, whole car inside and sides crossed, and passes the answers to
 * Paint.
 */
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
    // Without either collider nothing can be measured, so the box falls back to its outside look.
    if (!car || !box) {
        Paint(false);
        return;
    }
    const bool inside = HoldBoxContainment::IsCarInside(*car, *box);
    const HoldBoxContainment::EdgesCrossed edges =
        HoldBoxContainment::CrossedEdges(car->points(), car->transform(), boxObject->transform(), box->size);
    const bool crossed[4] = {edges.bottom, edges.top, edges.left, edges.right};
    // A fully contained car overlaps too, so it is excluded here.
    Paint(inside, crossed, edges.overlaps && !inside);
}

void HoldBoxLook::Paint(bool inside, const bool (&crossed)[4], bool partlyIn) {
    carInside_ = inside;
    for (size_t i = 0; i < outlineQuads.size(); ++i) {
        engine::Color c = inside ? insideColor : outsideColor;
        // Only the four sides are recoloured; further quads keep outsideColor while the car is
        // partly in.
        if (partlyIn && i < 4) c = crossed[i] ? crossedColor : insideColor;
        outlineQuads[i]->color = c;
    }
    if (fillQuad) fillQuad->color = inside ? insideFill : outsideFill;
}

}  // namespace game
