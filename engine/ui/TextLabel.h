#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Text laid out in its RectTransform's box. `fontSize` is the pixel size drawn (it overrides
// font.pixelSize). Labels let touches through unless raycastTarget is set.
class TextLabel : public Component, public Graphic {
public:
    std::string text;
    FontSpec font;
    int fontSize = 32;
    Color color;
    TextAlign alignment = TextAlign::Left;
    TextVAlign verticalAlignment = TextVAlign::Middle;
    bool wrap = true;
    // Right-to-left text, given in logical order.
    bool rtl = false;
    bool raycastTarget = false;

    // Gives the object a RectTransform if it has none.
    void Awake() override;

    Component& graphicComponent() override { return *this; }
    bool IsRaycastTarget() const override { return raycastTarget && isActiveAndEnabled(); }
    void Draw(Renderer& renderer) const override;

private:
    mutable bool warnedFontSize_ = false;
};

}  // namespace engine
