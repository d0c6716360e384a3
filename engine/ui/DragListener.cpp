/*
 * Relays touches on a UI object to a target set from outside. SetTarget keeps the pointer and,
 * when the target is also a Component, a handle beside it; target() consults that handle before
 * each forward, so events arriving after the component is gone go nowhere.
 */
#include "engine/ui/DragListener.h"

#include "engine/core/SceneObject.h"
#include "engine/input/IDragTarget.h"
#include "engine/input/PointerEvent.h"
#include "engine/ui/Image.h"

namespace engine {

void DragListener::Awake() {
    Image* image = sceneObject().GetComponent<Image>();
    if (!image) {
        image = &sceneObject().AddComponent<Image>();
        image->color = {1, 1, 1, 0};
    }
    image->raycastTarget = true;
}

void DragListener::OnDisable() {
    pointer_.reset();
}

void DragListener::SetTarget(IDragTarget* target) {
    target_ = target;
    auto* component = dynamic_cast<Component*>(target);
    targetIsComponent_ = component != nullptr;
    targetHandle_ = component ? component->handle() : Handle<Component>{};
}

IDragTarget* DragListener::target() const {
    if (targetIsComponent_ && !targetHandle_) return nullptr;
    return target_;
}

void DragListener::OnPointerDown(const PointerEvent& e) {
    // A later touch takes over: with finger 1 down and then finger 2, the drags and release of
    // finger 1 are ignored.
    pointer_ = e.pointerId;
    if (IDragTarget* t = target()) t->OnTouchDown(e);
}

void DragListener::OnPointerDrag(const PointerEvent& e) {
    if (pointer_ != e.pointerId) return;
    if (IDragTarget* t = target()) t->OnTouchDrag(e);
}

void DragListener::OnPointerUp(const PointerEvent& e) {
    if (pointer_ != e.pointerId) return;
    // Cleared before forwarding, so followedPointer() is already empty inside OnTouchUp.
    pointer_.reset();
    if (IDragTarget* t = target()) t->OnTouchUp(e);
}

}  // namespace engine
