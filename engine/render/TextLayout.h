#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/TextStyle.h"
#include "engine/render/UnicodeText.h"

struct SDL_Surface;

namespace engine {

class FontStore;

// A text broken into lines and into runs that each have one font, one script and one direction,
// laid out the way it reads: paragraphs split on '\n', directions resolved by the Unicode bidi
// algorithm (FriBidi), so that Arabic runs right to left with its numbers and Latin words left
// to right inside it; each run shaped by HarfBuzz (through SDL_ttf) for its script, so Arabic
// letters join and Indic conjuncts form. Characters the label's font lacks are drawn by the Noto
// font of their script.
class TextLayout {
public:
    // Where a drawn text has ink: columns x0..x1 and rows y0..y1 of the block (ends excluded).
    struct InkBox {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        int width() const { return x1 - x0; }
        int height() const { return y1 - y0; }
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    struct Run {
        std::string utf8;  // the run's characters in reading (logical) order
        size_t start = 0;  // code point offsets into the whole text
        size_t end = 0;
        FontSpec font;
        Script script = Script::Common;
        bool rtl = false;  // shaped and drawn right to left
        int x = 0;         // left edge in the line
        int width = 0;
        int height = 0;
    };
    struct Line {
        std::vector<Run> runs;  // left to right on screen
        int x = 0;              // left edge in the block (the alignment)
        int y = 0;              // top edge in the block
        int width = 0;
        int height = 0;
        int baseline = 0;  // from the line's top
    };

    // Lays the text out. wrapWidthPx > 0 breaks lines to that width (between words; between
    // characters where a script has no spaces); rtl makes every paragraph right to left, otherwise
    // each takes the direction of its first strong letter. maxLineAdvancePx > 0 sets lines at
    // most that far apart (top to top) where the font's line boxes are taller.
    static TextLayout Build(std::string_view utf8, const FontSpec& font, int wrapWidthPx, TextAlign align,
                            bool rtl, FontStore& fonts, int maxLineAdvancePx = 0);

    // White text on a transparent surface of width() x height() (at most 16384 px each way),
    // alpha as coverage; null when there is nothing to draw. The caller frees it.
    SDL_Surface* Render(FontStore& fonts) const;
    // The ink of the text as Render draws it; empty when nothing is drawn.
    InkBox Ink(FontStore& fonts) const;
    // The ink of a surface that Render made (any coverage counts).
    static InkBox InkOf(const SDL_Surface* surface);

    const std::vector<Line>& lines() const { return lines_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Runs of all lines.
    size_t runCount() const;

private:
    // Thai lines fitted by their letters: how far apart they stand at least (of the size), and
    // the clear gap between one line's letters and the next's.
    static constexpr int kCloseThaiPercent = 120;
    static constexpr int kThaiInkGapPercent = 15;
    static int CloseThaiAdvance(const Line& above, const Line& below, int pixelSize, FontStore& fonts);

    std::vector<Line> lines_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
