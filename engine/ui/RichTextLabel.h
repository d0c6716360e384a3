#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A text label for running text (credits, subtitles) with a right-to-left mode set in the scene.
// With isRightToLeftText every paragraph runs right to left and the alignment is read from the
// reading side: Left means the side a line starts on (the right), Right the side it ends on.
// Text is given in logical order and shaped for its script. Like TextLabel it never spills out of
// its box: it wraps, shrinks (autoSize, down to minFontSize) and is cut at the box's edges.
// `fontSize` is the pixel size drawn (it overrides font.pixelSize).
class RichTextLabel : public Component, public Graphic {
public:
    std::string text;
    FontSpec font;
    float fontSize = 36;
    Color color;
    TextAlign alignment = TextAlign::Left;
    TextVAlign verticalAlignment = TextVAlign::Middle;
    bool wrap = true;
    bool isRightToLeftText = false;
    bool autoSize = false;
    float minFontSize = 10;
    bool raycastTarget = false;

    // Gives the object a RectTransform if it has none.
    void Awake() override;

    Component& graphicComponent() override { return *this; }
    bool IsRaycastTarget() const override { return raycastTarget && isActiveAndEnabled(); }
    void Draw(Renderer& renderer) const override;

    // The font and layout Draw uses: the size rounded to whole pixels, the alignment on screen.
    FontSpec Face() const;
    TextStyle Style() const;

private:
    mutable bool warnedFontSize_ = false;
};

}  // namespace engine
