/*
 * Places children in a column by walking them in order with a running offset from the top edge,
 * and computes the height such a column takes. Both walks skip the same children, so
 * preferredHeight() agrees with what Apply() lays out.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void VerticalLayoutGroup::Apply() {
    const RectTransform* self = sceneObject().GetComponent<RectTransform>();
    if (!self) return;
    const float groupWidth = self->size().x;
    float fromTop = padding.top;
    for (SceneObject* child : sceneObject().children()) {
        if (!child->activeSelf() || child->destroyPending()) continue;
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        // Measured before the anchors are pinned to one corner, because a stretched child's size
        // also depends on its parent.
        const Vec2 current = rt->size();
        const float width = childControlWidth ? groupWidth - padding.left - padding.right : current.x;
        const float height = current.y;
        const Vec2 pivot = rt->pivot();
        // Each setter re-lays the child's whole subtree out; a list that is already in place (every
        // frame but the first) is left alone.
        const Vec2 corner{0, 1};
        const Vec2 size{width, height};
        // Y grows upwards, so offsets are negative: with 10 above it, a child 40 high with pivot
        // 0.5 lands at -30, and with spacing 5 the next one starts at 55.
        const Vec2 at{padding.left + pivot.x * width, -fromTop - (1 - pivot.y) * height};
        if (rt->anchorMin() != corner || rt->anchorMax() != corner) rt->SetAnchors(corner, corner);
        if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
        if (rt->anchoredPosition() != at) rt->SetAnchoredPosition(at);
        fromTop += height + spacing;
    }
}

float VerticalLayoutGroup::preferredHeight() const {
    float total = padding.top + padding.bottom;
    int count = 0;
    for (const SceneObject* child : sceneObject().children()) {
        if (!child->activeSelf() || child->destroyPending()) continue;
        if (const RectTransform* rt = child->GetComponent<RectTransform>()) {
            total += rt->size().y;
            ++count;
        }
    }
    // Gaps lie only between children: three of them have two gaps, one or none has no gap.
    if (count > 1) total += spacing * static_cast<float>(count - 1);
    return total;
}

}  // namespace engine
