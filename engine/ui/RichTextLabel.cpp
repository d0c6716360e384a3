/*
 * Turns the label's fields into one draw request: Face settles the pixel size, Style the alignment
 * and wrapping, and Draw passes both on with the world corners of the object's RectTransform. Both
 * are rebuilt on each draw, so a changed field shows at the next one.
 */
#include "engine/ui/RichTextLabel.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RichTextLabel::Awake() {
    if (!sceneObject().GetComponent<RectTransform>()) sceneObject().AddComponent<RectTransform>();
}

FontSpec RichTextLabel::Face() const {
    FontSpec face = font;
    // Rounding NaN or infinity has no defined result, so those become 0 and fail the range check,
    // leaving the font's own pixelSize. A size of 35.5 gives 36, while 0.4 rounds to 0 and is
    // refused too.
    const long pixels = std::isfinite(fontSize) ? std::lround(fontSize) : 0;
    if (pixels > 0 && pixels < 4096) {
        face.pixelSize = static_cast<int>(pixels);
    } else if (!warnedFontSize_) {
        // The label is drawn every frame; say it once.
        warnedFontSize_ = true;
        Log::Warning("RichTextLabel \"" + sceneObject().Path() + "\": font size " + std::to_string(fontSize) +
                     " is not drawable; using " + std::to_string(face.pixelSize));
    }
    return face;
}

TextStyle RichTextLabel::Style() const {
    TextStyle style;
    style.align = alignment;
    if (isRightToLeftText) {
        // Lines start at the right: the start and end sides swap.
        if (alignment == TextAlign::Left)
            style.align = TextAlign::Right;
        else if (alignment == TextAlign::Right)
            style.align = TextAlign::Left;
    }
    style.valign = verticalAlignment;
    style.wrap = wrap;
    style.rtl = isRightToLeftText;
    style.autoSize = autoSize;
    const long minPixels = std::isfinite(minFontSize) ? std::lround(minFontSize) : 1;
    // Keeps the shrink limit at one pixel or more: 0.3 rounds to 0 and is raised to 1.
    style.minPixelSize = static_cast<int>(std::clamp(minPixels, 1L, 4096L));
    return style;
}

void RichTextLabel::Draw(Renderer& renderer) const {
    if (text.empty() || color.a <= 0) return;
    const RectTransform* rt = sceneObject().GetComponent<RectTransform>();
    if (!rt) return;
    std::array<Vec2, 4> box;
    rt->GetWorldCorners(box);
    renderer.DrawText(text, Face(), color, box, Style());
}

}  // namespace engine
