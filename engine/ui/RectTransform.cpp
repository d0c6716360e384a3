#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

RectTransform::Layout RectTransform::ComputeLayout(const Rect& parentRect, Vec2 anchorMin, Vec2 anchorMax,
                                                   Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta) {
    const Vec2 parentSize = parentRect.size();
    const Vec2 span = anchorMax - anchorMin;
    const Vec2 size = Vec2::Scale(span, parentSize) + sizeDelta;
    const Vec2 reference{anchorMin.x + span.x * pivot.x, anchorMin.y + span.y * pivot.y};
    Layout out;
    out.pivotPosition = parentRect.min() + Vec2::Scale(parentSize, reference) + anchoredPosition;
    out.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return out;
}

bool RectTransform::QuadContains(const std::array<Vec2, 4>& quad, Vec2 p) {
    const float twiceArea = Cross(quad[2] - quad[0], quad[3] - quad[1]);
    if (std::fabs(twiceArea) < 1e-6f) return false;
    // Rounding puts points exactly on an edge a hair outside; a slack relative to the quad's size
    // keeps edges inclusive at any scale.
    const float slack = 1e-5f * std::fabs(twiceArea);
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
    const Vec2 spanned = Vec2::Scale(anchorMax_ - anchorMin_, ParentRect().size());
    SetSizeDelta(Vec2{width, height} - spanned);
}

RectTransform::Resolved RectTransform::Resolve() const {
    if (sceneObject().GetComponent<Canvas>()) {
        // The screen hangs at the world origin whatever the canvas object's parents do.
        Vec2 origin{};
        if (const SceneObject* p = sceneObject().parent()) origin = p->transform().InverseTransformPoint({}).xy();
        return {origin, Canvas::ScreenSize(), {0, 0}};
    }
    const Layout l = ComputeLayout(ParentRect(), anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_);
    return {l.pivotPosition, l.rect.size(), pivot_};
}

Rect RectTransform::ParentRect() const {
    const SceneObject* p = sceneObject().parent();
    if (!p) return {};
    const RectTransform* prt = p->GetComponent<RectTransform>();
    return prt ? prt->rect() : Rect{};
}

Rect RectTransform::rect() const {
    const Resolved r = Resolve();
    return {-r.pivot.x * r.size.x, -r.pivot.y * r.size.y, r.size.x, r.size.y};
}

Vec2 RectTransform::layoutPosition() const { return Resolve().position; }

Vec3 RectTransform::ToWorld(Vec3 local) const {
    const Transform& t = transform();
    const Vec3 s = t.localScale();
    const Vec2 turned = Rotate({local.x * s.x, local.y * s.y}, t.localRotation());
    const Vec2 pivot = layoutPosition();
    const Vec3 inParent{pivot.x + turned.x, pivot.y + turned.y, t.localPosition().z + local.z * s.z};
    const SceneObject* p = sceneObject().parent();
    if (!p) return inParent;
    if (const RectTransform* prt = p->GetComponent<RectTransform>()) return prt->ToWorld(inParent);
    return p->transform().TransformPoint(inParent);
}

Vec2 RectTransform::LocalToWorld(Vec2 local) const { return ToWorld(Vec3{local}).xy(); }

std::array<Vec2, 4> RectTransform::WorldQuad(const Rect& local) const {
    const Vec2 lo = local.min(), hi = local.max();
    return {LocalToWorld({lo.x, lo.y}), LocalToWorld({lo.x, hi.y}), LocalToWorld({hi.x, hi.y}),
            LocalToWorld({hi.x, lo.y})};
}

void RectTransform::GetWorldCorners(std::array<Vec2, 4>& corners) const { corners = WorldQuad(rect()); }

Rect RectTransform::screenRect() const {
    std::array<Vec2, 4> c;
    GetWorldCorners(c);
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

void RectTransform::Sync() {
    const Vec2 p = layoutPosition();
    Transform& t = transform();
    t.SetLocalPosition({p.x, p.y, t.localPosition().z});
}

void RectTransform::SyncTree() {
    Sync();
    for (SceneObject* child : sceneObject().children()) {
        if (RectTransform* rt = child->GetComponent<RectTransform>()) rt->SyncTree();
    }
}

}  // namespace engine
