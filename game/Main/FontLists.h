#pragma once

#include <array>

#include "engine/render/Renderer.h"

namespace game {

// The label fonts of every screen that shows content text, by font index (the language's place in
// the language table). Languages that share a script share a font. Sizes are the labels' own;
// the pixelSize here is only a default.
const std::array<engine::FontSpec, 28>& LabelFonts();

// The label font of a font index; an index outside 0..27 gives entry 0.
const engine::FontSpec& LabelFontFor(int fontIndex);

// The font of every rich text label that shows right-to-left text.
const engine::FontSpec& RichTextRtlFont();

}  // namespace game
