/*
 * Prepares a text label for drawing: Awake secures a RectTransform, and Draw combines the font
 * from Face, the layout options from Style and the rectangle's world corners into one renderer
 * call.
 */
#include "engine/ui/TextLabel.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void TextLabel::Awake() {
    if (!sceneObject().GetComponent<RectTransform>()) sceneObject().AddComponent<RectTransform>();
}

FontSpec TextLabel::Face() const {
    FontSpec face = font;
    if (fontSize > 0) {
        face.pixelSize = fontSize;
    } else {
        // The label is drawn every frame; say it once.
        if (!warnedFontSize_) {
            // The flag is not reset here, so after one bad size a later, different bad size falls
            // back without a message.
            warnedFontSize_ = true;
            Log::Warning("TextLabel \"" + sceneObject().Path() + "\": font size " + std::to_string(fontSize) +
                         " is not positive; using " + std::to_string(face.pixelSize));
        }
    }
    return face;
}

TextStyle TextLabel::Style() const {
    TextStyle style;
    style.align = alignment;
    style.valign = verticalAlignment;
    style.wrap = wrap;
    style.rtl = rtl;
    style.autoSize = autoSize;
    style.minPixelSize = minFontSize;
    style.fitInk = fitInk;
    return style;
}

void TextLabel::Draw(Renderer& renderer) const {
    // Leaving before Face is called means an empty or fully transparent label does not log a bad
    // font size.
    if (text.empty() || color.a <= 0) return;
    const RectTransform* rt = sceneObject().GetComponent<RectTransform>();
    if (!rt) return;
    std::array<Vec2, 4> box;
    rt->GetWorldCorners(box);
    renderer.DrawText(text, Face(), color, box, Style());
}

}  // namespace engine
