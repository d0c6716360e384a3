#pragma once

#include <string>

namespace engine {

// Font choice for text drawing: a font file and, for collections (.ttc), the face index.
struct FontSpec {
    std::string path = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
    int faceIndex = 0;
    int pixelSize = 32;
    bool operator==(const FontSpec&) const = default;
};

enum class TextAlign { Left, Center, Right };
// Where a text block sits in its box vertically.
enum class TextVAlign { Top, Middle, Bottom };

// How a text is laid out in its box. Text never spills out of the box: what still does not fit
// once it is wrapped and shrunk is cut off at the box's edges.
struct TextStyle {
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Middle;
    // Breaks lines at the box width: between words, and between characters in scripts written
    // without spaces (Thai, Chinese, Japanese).
    bool wrap = false;
    // Every paragraph runs right to left; otherwise each takes the direction of its first strong
    // letter (so an Arabic line in a plain label still reads right to left).
    bool rtl = false;
    // Shrinks the font, down to minPixelSize, until the text fits the box.
    bool autoSize = false;
    int minPixelSize = 10;
    // Fits and places the letters as drawn rather than the font's line boxes: a face whose lines
    // leave room for marks stacked far above and below (Arabic) then keeps its size in a short
    // box, its letters centred in it, and its lines stand no further apart than
    // 1.6 times the size. Only empty rows of the line boxes are cut off.
    bool fitInk = false;
    static constexpr int kInkLineSpacingPercent = 160;
    // How far apart lines may stand at this size; 0 for the font's own spacing.
    int maxLineAdvance(int pixelSize) const {
        return fitInk ? (pixelSize * kInkLineSpacingPercent + 50) / 100 : 0;
    }
    bool operator==(const TextStyle&) const = default;
};

}  // namespace engine
