/*
 * Remembers which pointers went down on the button, so that a release counts only for a pointer
 * that was pressed here.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/input/PointerEvent.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Button::OnPointerDown(const PointerEvent& e) {
    if (std::find(pressedBy_.begin(), pressedBy_.end(), e.pointerId) == pressedBy_.end()) {
        pressedBy_.push_back(e.pointerId);
    }
}

void Button::OnPointerUp(const PointerEvent& e) {
    auto it = std::find(pressedBy_.begin(), pressedBy_.end(), e.pointerId);
    if (it == pressedBy_.end()) return;
    // Erased before the click, because onClick may disable this button and so clear the list.
    pressedBy_.erase(it);
    const RectTransform* rt = sceneObject().GetComponent<RectTransform>();
    if (rt && rt->ContainsScreenPoint(e.position)) Click();
}

void Button::OnDisable() {
    // A press cut short by disabling must not click on a later release.
    pressedBy_.clear();
}

void Button::Click() {
    if (interactable && onClick) onClick();
}

}  // namespace engine
