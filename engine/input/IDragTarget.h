#pragma once

namespace engine {

struct PointerEvent;

// A control driven by a DragListener: the touch that went down on it, that touch's drags and its
// release.
class IDragTarget {
public:
    virtual void OnTouchDown(const PointerEvent& e) = 0;
    virtual void OnTouchDrag(const PointerEvent& e) = 0;
    virtual void OnTouchUp(const PointerEvent& e) = 0;

protected:
    ~IDragTarget() = default;
};

}  // namespace engine
