#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Text laid out in its RectTransform's box. `fontSize` is the pixel size drawn (it overrides
// font.pixelSize). Text never spills out of the box: it wraps (`wrap`), shrinks (`autoSize`, down
// to `minFontSize`), and what still does not fit is cut off at the box's edges. Every text is
// shaped for its script and laid out in its reading order. Labels let touches through unless
// raycastTarget is set.
class TextLabel : public Component, public Graphic {
public:
    std::string text;
    FontSpec font;
    int fontSize = 32;
    Color color;
    TextAlign alignment = TextAlign::Left;
    TextVAlign verticalAlignment = TextVAlign::Middle;
    bool wrap = true;
    // Every paragraph right to left (text given in logical order); otherwise each paragraph
    // takes the direction of its first letter.
    bool rtl = false;
    bool autoSize = false;
    int minFontSize = 10;
    // Fits the letters as drawn, not the font's line boxes, into the box (see TextStyle).
    bool fitInk = false;
    bool raycastTarget = false;

    // Gives the object a RectTransform if it has none.
    void Awake() override;

    Component& graphicComponent() override { return *this; }
    bool IsRaycastTarget() const override { return raycastTarget && isActiveAndEnabled(); }
    void Draw(Renderer& renderer) const override;

    // The font and layout Draw uses (fontSize applied).
    FontSpec Face() const;
    TextStyle Style() const;

private:
    mutable bool warnedFontSize_ = false;
};

}  // namespace engine
