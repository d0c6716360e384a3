/*
 * Keeps the ids of the pointers now down on a button and changes its image to match. The first
 * finger saves the image's sprite and colour before altering them, and lifting the last one, or
 * disabling the component, puts them back.
 */
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/input/PointerEvent.h"
#include "engine/render/Color.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace game {

// A button's pressed look while a finger is down on it: its pressed sprite when it has one, else
// its image darkened. Whatever sprite a component gives the image meanwhile is kept.
class PressedLook : public engine::Component {
public:
    engine::SpritePtr pressedSprite;
    engine::Color pressedTint = engine::Color::RGBA8(200, 200, 200);

    bool HandlesPointerEvents() const override { return true; }
    void OnPointerDown(const engine::PointerEvent& e) override {
        if (std::find(fingers_.begin(), fingers_.end(), e.pointerId) == fingers_.end())
            fingers_.push_back(e.pointerId);
        if (fingers_.size() == 1) Press(true);
    }
    void OnPointerUp(const engine::PointerEvent& e) override {
        auto it = std::find(fingers_.begin(), fingers_.end(), e.pointerId);
        // A release from a finger that is not held, such as one forgotten by OnDisable, changes
        // nothing.
        if (it == fingers_.end()) return;
        fingers_.erase(it);
        if (fingers_.empty()) Press(false);
    }
    void OnDisable() override {
        // Restores the look before the fingers are dropped, so a button hidden in mid-press does
        // not come back looking pressed.
        if (!fingers_.empty()) Press(false);
        fingers_.clear();
    }
    bool pressed() const { return !fingers_.empty(); }

private:
    void Press(bool down) {
        auto* image = sceneObject().GetComponent<engine::Image>();
        if (!image) return;
        if (down) {
            normalSprite_ = image->sprite;
            normalColor_ = image->color;
            if (pressedSprite) {
                image->sprite = pressedSprite;
            } else {
                // Multiplies each channel, so 0.8 under a tint of 0.5 becomes 0.4; alpha stays as
                // it was.
                image->color = engine::Color{normalColor_.r * pressedTint.r, normalColor_.g * pressedTint.g,
                                             normalColor_.b * pressedTint.b, normalColor_.a};
            }
        } else {
            // The sprite goes back only if the pressed one is still showing, but the colour always
            // does, so a colour set during the press is lost.
            if (pressedSprite && image->sprite == pressedSprite) image->sprite = normalSprite_;
            image->color = normalColor_;
        }
    }

    std::vector<int> fingers_;
    engine::SpritePtr normalSprite_;
    engine::Color normalColor_;
};

}  // namespace game
