#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Calls onClick when one finger goes down on the button and comes up again inside the button's
// rectangle. Fingers are tracked apart, so a second finger lifting elsewhere spoils nothing.
class Button : public Component {
public:
    std::function<void()> onClick;
    bool interactable = true;

    bool HandlesPointerEvents() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDisable() override;

    // onClick as a tap would run it: only when interactable.
    void Click();

private:
    std::vector<int> pressedBy_;
};

}  // namespace engine
