#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

class IDragTarget;

// Part of the on-screen control package; it lives with the UI because it gives its object a
// touchable Image. Forwards one finger at a time to its target: every touch going down on the
// object is forwarded and that finger becomes the one followed; drags and the release are
// forwarded only from the followed finger; after its release no finger is followed.
class DragListener : public Component {
public:
    // Makes the object touchable: its Image becomes a touch target, or an invisible one is added.
    void Awake() override;
    void OnDisable() override;

    // A target that is a Component is held by a checked handle and dropped with its object.
    void SetTarget(IDragTarget* target);
    IDragTarget* target() const;
    std::optional<int> followedPointer() const { return pointer_; }

    bool HandlesPointerEvents() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

private:
    IDragTarget* target_ = nullptr;
    bool targetIsComponent_ = false;
    Handle<Component> targetHandle_;
    std::optional<int> pointer_;
};

}  // namespace engine
