#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace game {

// Keeps every word of a wrapped label whole: when the longest word of the text would not fit
// the label's width at its size, the label is drawn smaller, so lines break between words and
// never inside one. Scripts written without spaces (Chinese, Japanese, Thai) break anywhere and
// are left alone. Works on the label's own size; the label's autoSize still fits the height.
class WordFit : public engine::Component {
public:
    void Awake() override;
    void Update() override;

    // The largest size, from `size` down to `minSize`, at which `longest` fits `width`.
    static int SizeForWords(engine::Renderer& renderer, const std::string& text, engine::FontSpec font,
                            int size, int minSize, float width);

private:
    int baseSize_ = 0;
    std::string fittedText_;
    engine::FontSpec fittedFont_;
    float fittedWidth_ = -1;
};

}  // namespace game
