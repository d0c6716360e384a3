/*
 * Works out where a UI element sits and writes its pivot into the Transform. ComputeLayout does
 * the anchor arithmetic, and PlaceUnder combines it with the parent's map. ParentPlacement and
 * Place call each other up the chain until a parent without a RectTransform, or no parent at all,
 * ends the climb. No placement is cached, so queries follow the current fields. Setters store
 * their value first and then run SyncTree, which goes the other way and hands each placement down
 * to the children.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
}  // namespace

RectTransform::Layout RectTransform::ComputeLayout(const Rect& parentRect, Vec2 anchorMin, Vec2 anchorMax,
                                                   Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta) {
    const Vec2 parentSize = parentRect.size();
    const Vec2 span = anchorMax - anchorMin;
    // For a parent rectangle at (0, 0) of 200 by 100, anchors (0, 0) to (1, 1), a centred pivot,
    // anchored position (10, 0) and size delta (-20, -20), the size is 180 by 80, the pivot lands
    // at (110, 50) and the rectangle starts at (-90, -40).
    const Vec2 size = Vec2::Scale(span, parentSize) + sizeDelta;
    const Vec2 reference{anchorMin.x + span.x * pivot.x, anchorMin.y + span.y * pivot.y};
    Layout out;
    out.pivotPosition = parentRect.min() + Vec2::Scale(parentSize, reference) + anchoredPosition;
    out.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return out;
}

bool RectTransform::QuadContains(const std::array<Vec2, 4>& quad, Vec2 p) {
    // Every comparison with NaN is false, which would read as "on no side": inside.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    // The cross product of the diagonals is twice the signed area, near zero for a collapsed quad.
    // A 100 by 50 rectangle gives 10000 in magnitude, which makes the slack below 0.1.
    const float twiceArea = Cross(quad[2] - quad[0], quad[3] - quad[1]);
    if (std::fabs(twiceArea) < 1e-6f) return false;
    // Rounding puts points exactly on an edge a hair outside; a slack relative to the quad's size
    // keeps edges inclusive at any scale.
    const float slack = 1e-5f * std::fabs(twiceArea);
    // The point is inside when it is not strictly left of one edge and strictly right of another.
    // Comparing signs with each other, not with a fixed one, is what lets either winding work.
    bool anyPositive = false, anyNegative = false;
    for (size_t i = 0; i < 4; ++i) {
        const Vec2 a = quad[i];
        const Vec2 b = quad[(i + 1) % 4];
        const float side = Cross(b - a, p - a);
        if (side > slack) anyPositive = true;
        if (side < -slack) anyNegative = true;
    }
    return !(anyPositive && anyNegative);
}

void RectTransform::SetAnchorMin(Vec2 v) {
    anchorMin_ = v;
    SyncTree();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    anchorMax_ = v;
    SyncTree();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    SyncTree();
}
void RectTransform::SetPivot(Vec2 v) {
    pivot_ = v;
    SyncTree();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    anchoredPosition_ = v;
    SyncTree();
}
void RectTransform::SetSizeDelta(Vec2 v) {
    sizeDelta_ = v;
    SyncTree();
}
void RectTransform::SetSize(float width, float height) {
    // Solves the layout's size formula for the delta: in a parent 200 wide with anchors 0 and 1, a
    // width of 150 needs a delta of -50. The result is fixed at this call, so a later change of
    // the parent's size changes this element's size too.
    const Vec2 spanned = Vec2::Scale(anchorMax_ - anchorMin_, ParentRect().size());
    SetSizeDelta(Vec2{width, height} - spanned);
}

RectTransform::Placement RectTransform::ParentPlacement() const {
    const SceneObject* parent = sceneObject().parent();
    // The parent's map to the world and its rectangle; a plain parent object has no rectangle.
    Placement up;
    if (parent) {
        if (const RectTransform* prt = parent->GetComponent<RectTransform>()) {
            up = prt->Place();
        } else {
            const Transform& pt = parent->transform();
            // Reads the plain parent's map off three transformed points: the images of the unit x
            // and y points, less the image of the origin, are the two columns, and the origin's
            // image is the translation. The rectangle stays empty.
            const Vec2 o = pt.TransformPoint({}).xy();
            const Vec2 ex = pt.TransformPoint({1, 0, 0}).xy() - o;
            const Vec2 ey = pt.TransformPoint({0, 1, 0}).xy() - o;
            up = {{}, {}, ex.x, ex.y, ey.x, ey.y, o.x, o.y};
        }
    }
    return up;
}

RectTransform::Placement RectTransform::Place() const {
    return PlaceUnder(ParentPlacement());
}

RectTransform::Placement RectTransform::PlaceUnder(const Placement& up) const {
    const SceneObject* parent = sceneObject().parent();
    Placement out;
    if (sceneObject().GetComponent<Canvas>()) {
        // The screen hangs at the world origin whatever the canvas object's parents do.
        const Vec2 size = Canvas::ScreenSize();
        out.rect = {0, 0, size.x, size.y};
        // The world origin expressed in the parent's space, so that applying the parent's
        // transform to this local position cancels out and lands back on the origin.
        out.pivotInParent = parent ? parent->transform().InverseTransformPoint({}).xy() : Vec2{};
    } else {
        const Layout l =
            ComputeLayout(up.rect, anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_);
        out.rect = l.rect;
        out.pivotInParent = l.pivotPosition;
    }

    // The parent's map after this element's own scale, rotation and pivot position.
    const Transform& t = transform();
    const Vec3 s = t.localScale();
    // Each local axis is scaled, then rotated, then taken through the parent's linear part without
    // its translation. With a parent scale of 2 and an own scale of (3, 1), unrotated, a becomes 6
    // and d becomes 2.
    const Vec2 ex = Rotate({s.x, 0}, t.localRotation());
    const Vec2 ey = Rotate({0, s.y}, t.localRotation());
    out.a = up.a * ex.x + up.c * ex.y;
    out.b = up.b * ex.x + up.d * ex.y;
    out.c = up.a * ey.x + up.c * ey.y;
    out.d = up.b * ey.x + up.d * ey.y;
    const Vec2 origin = up.Apply(out.pivotInParent);
    out.tx = origin.x;
    out.ty = origin.y;
    return out;
}

Rect RectTransform::ParentRect() const {
    const SceneObject* p = sceneObject().parent();
    // An empty rectangle makes the anchor span contribute nothing, so SetSize then stores the
    // requested size itself as the delta.
    if (!p) return {};
    const RectTransform* prt = p->GetComponent<RectTransform>();
    return prt ? prt->rect() : Rect{};
}

Rect RectTransform::rect() const {
    return Place().rect;
}

Vec2 RectTransform::layoutPosition() const {
    return Place().pivotInParent;
}

Vec2 RectTransform::LocalToWorld(Vec2 local) const {
    return Place().Apply(local);
}

std::array<Vec2, 4> RectTransform::Placement::Quad(const Rect& local) const {
    // A negative extent swaps lo and hi on that axis and can reverse the winding, which
    // QuadContains accepts.
    const Vec2 lo = local.min(), hi = local.max();
    return {Apply({lo.x, lo.y}), Apply({lo.x, hi.y}), Apply({hi.x, hi.y}), Apply({hi.x, lo.y})};
}

std::array<Vec2, 4> RectTransform::WorldQuad(const Rect& local) const {
    return Place().Quad(local);
}

void RectTransform::GetWorldCorners(std::array<Vec2, 4>& corners) const {
    const Placement p = Place();
    corners = p.Quad(p.rect);
}

Rect RectTransform::screenRect() const {
    std::array<Vec2, 4> c;
    GetWorldCorners(c);
    // Bounds grow from the first corner, so no sentinel values are needed. A square of side 100
    // turned by 45 degrees yields bounds about 141 wide and high.
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& v : c) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ContainsScreenPoint(Vec2 p) const {
    std::array<Vec2, 4> c;
    GetWorldCorners(c);
    return QuadContains(c, p);
}

// Writes this element only. Children anchored to its rectangle keep their old Transform positions
// until they are synced themselves; SyncTree covers both.
void RectTransform::Sync() {
    SyncUnder(ParentPlacement());
}

RectTransform::Placement RectTransform::SyncUnder(const Placement& parent) {
    // The placement does not depend on the local position written here, so it stays right.
    const Placement placed = PlaceUnder(parent);
    Transform& t = transform();
    t.SetLocalPosition({placed.pivotInParent.x, placed.pivotInParent.y, t.localPosition().z});
    return placed;
}

namespace {
void SyncChildren(const SceneObject& o, const RectTransform::Placement& placed) {
    for (SceneObject* child : o.children()) {
        // SyncUnder runs first, as the argument, and its result becomes the parent placement for
        // the next level. A child without a RectTransform ends the descent, so UI elements below
        // it are not updated from here.
        if (RectTransform* rt = child->GetComponent<RectTransform>()) SyncChildren(*child, rt->SyncUnder(placed));
    }
}
}  // namespace

void RectTransform::SyncTree() {
    SyncChildren(sceneObject(), SyncUnder(ParentPlacement()));
}

}  // namespace engine
