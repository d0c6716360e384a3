#pragma once

#include "engine/core/Component.h"

namespace engine {

// Stacks the active children that have a RectTransform from the top of this element's rectangle
// downwards, left-aligned. Children keep their heights; with childControlWidth they are stretched
// to the group's width less the side padding, otherwise they keep their widths. The group takes
// over its children's anchors (top-left) and anchored positions; their pivots are respected.
class VerticalLayoutGroup : public Component {
public:
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };
    Padding padding;
    float spacing = 0;
    bool childControlWidth = true;

    // The canvas runs this every frame before touches are dispatched; call it to see the result
    // at once.
    void Apply();
    // Top padding, the stacked children with the spacing between them, and the bottom padding.
    float preferredHeight() const;
};

}  // namespace engine
