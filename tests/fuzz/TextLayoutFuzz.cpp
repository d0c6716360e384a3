// Every text a label shows comes from a content file, which can hold any bytes: decoding, the
// bidi split, font choice, line breaking and drawing must take them all, and lose no character.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/FontStore.h"
#include "engine/render/TextLayout.h"
#include "engine/render/UnicodeText.h"
#include "support/FuzzCheck.h"

namespace {

// Long enough for a page of credits; beyond it the run only gets slower, not different.
constexpr size_t kMaxBytes = 4096;

engine::FontStore& Fonts() {
    static engine::FontStore* fonts = [] {
        engine::Log::SetStderrEnabled(false);
        return new engine::FontStore();
    }();
    return *fonts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > kMaxBytes) return 0;
    engine::FontStore& fonts = Fonts();
    if (!fonts.ready()) return 0;
    // The first byte picks the font, the direction and the wrap width; the rest is the text.
    const uint8_t pick = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    static const engine::FontSpec kFonts[] = {
        {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0, 24},
        {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", 0, 24},
        {"/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf", 0, 24},
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, 24},
    };
    const engine::FontSpec& font = kFonts[pick & 3];
    const bool rtl = (pick & 4) != 0;
    const int wrap = (pick & 8) ? 1 + (pick >> 4) * 20 : 0;
    const auto align = static_cast<engine::TextAlign>((pick >> 4) % 3);

    // Odd lengths set the lines closer than the font's boxes.
    const int maxLineAdvance = (size & 1) ? 1 + (pick >> 3) : 0;
    const engine::TextLayout layout =
        engine::TextLayout::Build(text, font, wrap, align, rtl, fonts, maxLineAdvance);
    const std::u32string cps = engine::DecodeUtf8(text);
    std::vector<int> covered(cps.size(), 0);
    for (const auto& line : layout.lines()) {
        FUZZ_CHECK(line.x >= 0 && line.x + line.width <= layout.width(), "a line lies inside the block");
        FUZZ_CHECK(line.y >= 0 && line.y + line.height <= layout.height(), "a line lies inside the block");
        int x = 0;
        for (const auto& run : line.runs) {
            FUZZ_CHECK(run.start < run.end && run.end <= cps.size(), "a run is a part of the text");
            FUZZ_CHECK(run.x == x, "runs follow each other without gaps or overlaps");
            x += run.width;
            for (size_t i = run.start; i < run.end; ++i) ++covered[i];
        }
        FUZZ_CHECK(x == line.width, "a line is as wide as its runs");
    }
    for (size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        const bool droppable = c == U'\n' || c == U'\r' || engine::IsSpace(c);
        FUZZ_CHECK(covered[i] <= 1, "no character is laid out twice");
        FUZZ_CHECK(droppable || covered[i] == 1, "no character is lost");
    }
    if (SDL_Surface* surface = layout.Render(fonts)) {
        FUZZ_CHECK(surface->w == layout.width() && surface->h == layout.height(),
                   "drawn at its laid-out size");
        SDL_FreeSurface(surface);
    }
    return 0;
}
