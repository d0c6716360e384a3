#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/Rect.h"

namespace engine {

class SceneObject;

// The layout of a UI element inside its parent's rectangle. Anchors are fractions of the parent's
// width and height (0 at the left and the bottom); the anchored position is the pivot's offset from
// the anchor reference point; the size delta is what the element adds to the span between its
// anchors. The object's Transform keeps its local rotation and scale; its local position is the
// pivot, which Sync writes. An object whose parent has no RectTransform is laid out in a
// zero-sized parent rectangle at the parent's origin. An object that carries a Canvas is the
// screen: its rectangle is the screen size with the pivot at the bottom-left, at the world origin.
class RectTransform : public Component {
public:
    struct Layout {
        Vec2 pivotPosition;  // in the parent's local space (the parent's pivot at the origin)
        Rect rect;           // the element's own rectangle, relative to its pivot
    };
    // size = (anchorMax - anchorMin) * parent size + sizeDelta;
    // pivot = parent min + parent size * lerp(anchorMin, anchorMax, pivot) + anchoredPosition.
    static Layout ComputeLayout(const Rect& parentRect, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                                Vec2 anchoredPosition, Vec2 sizeDelta);
    // Whether p lies in the quad (corners in order, either winding), edges included. A quad with
    // no area contains nothing, so collapsed elements never take a touch.
    static bool QuadContains(const std::array<Vec2, 4>& quad, Vec2 p);

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    Vec2 sizeDelta() const { return sizeDelta_; }

    // Every setter re-syncs this element and its UI descendants at once.
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    // The size delta that gives this width and height with the current anchors (the size delta
    // itself when the anchors coincide).
    void SetSize(float width, float height);

    // Computed through the parent chain on every call, so they are right straight after a setter,
    // a re-parenting or a screen change, without waiting for a frame.
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // The pivot's position in the parent's local space, as Sync writes it.
    Vec2 layoutPosition() const;
    // Bottom-left, top-left, top-right, bottom-right, in world units (screen pixels under an
    // overlay canvas); the element's rotation and scale apply about its pivot.
    void GetWorldCorners(std::array<Vec2, 4>& corners) const;
    // The world quad of any rectangle given in this element's local space (relative to the pivot).
    std::array<Vec2, 4> WorldQuad(const Rect& local) const;
    Vec2 LocalToWorld(Vec2 local) const;
    // The axis-aligned bounds of the world corners.
    Rect screenRect() const;
    bool ContainsScreenPoint(Vec2 p) const;

    // Writes the pivot position into the Transform's local position (z is kept).
    void Sync();
    // Sync for this element and then each UI descendant, parents first.
    void SyncTree();

    // Everything one walk up the parent chain gives: the rectangle around the pivot, the pivot in
    // the parent's space, and the local-to-world map x' = a x + c y + tx, y' = b x + d y + ty.
    // Rendering and hit tests need all of it for every element, every frame; one walk per element
    // keeps that linear in the depth.
    struct Placement {
        Rect rect;
        Vec2 pivotInParent;
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
        std::array<Vec2, 4> Quad(const Rect& local) const;
    };
    // A walk over a whole tree, parents first, already knows each parent's placement: handing it
    // down keeps the walk linear in the number of elements instead of climbing to the root from
    // every one of them. `parent` must be this element's parent's placement as Place gives it.
    Placement PlaceUnder(const Placement& parent) const;
    // Sync, given the parent's placement; returns this element's.
    Placement SyncUnder(const Placement& parent);
    // The map of the parent (its own placement when it is a UI element, its transform otherwise).
    Placement ParentPlacement() const;

private:
    Placement Place() const;
    Rect ParentRect() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
};

}  // namespace engine
