#include "game/Main/FontLists.h"

#include <string>

namespace game {
namespace {

const std::string kNotoDir = "/usr/share/fonts/truetype/noto/";
const std::string kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Faces of the CJK collection: the same characters drawn by each region's conventions.
constexpr int kCjkJapanese = 0;
constexpr int kCjkKorean = 1;
constexpr int kCjkSimplifiedChinese = 2;

engine::FontSpec Noto(const std::string& file) {
    return engine::FontSpec{kNotoDir + file, 0, 32};
}
engine::FontSpec Cjk(int face) {
    return engine::FontSpec{kCjk, face, 32};
}

}  // namespace

const std::array<engine::FontSpec, 28>& LabelFonts() {
    // Latin, Cyrillic, Greek and Vietnamese all live in NotoSans.
    static const std::array<engine::FontSpec, 28> fonts{
        Noto("NotoSans-Regular.ttf"),            // 0 english
        Cjk(kCjkKorean),                         // 1 korean
        Noto("NotoSans-Regular.ttf"),            // 2 spanish
        Noto("NotoSansDevanagari-Regular.ttf"),  // 3 hindi
        Noto("NotoSans-Regular.ttf"),            // 4 deutsch
        Cjk(kCjkSimplifiedChinese),              // 5 chinese
        Noto("NotoSansArabic-Regular.ttf"),      // 6 arabic
        Cjk(kCjkJapanese),                       // 7 japanese
        Noto("NotoSans-Regular.ttf"),            // 8 russian
        Noto("NotoSans-Regular.ttf"),            // 9 dutch
        Noto("NotoSans-Regular.ttf"),            // 10 portuguese
        Noto("NotoSans-Regular.ttf"),            // 11 vietnamese
        Noto("NotoSans-Regular.ttf"),            // 12 turkish
        Noto("NotoSans-Regular.ttf"),            // 13 french
        Noto("NotoSans-Regular.ttf"),            // 14 italiano
        Noto("NotoSansBengali-Regular.ttf"),     // 15 bengali
        Noto("NotoSans-Regular.ttf"),            // 16 polish
        Noto("NotoSans-Regular.ttf"),            // 17 Indonesian
        Noto("NotoSans-Regular.ttf"),            // 18 czech
        Noto("NotoSansThai-Regular.ttf"),        // 19 thai
        Noto("NotoSans-Regular.ttf"),            // 20 swedish
        Noto("NotoSans-Regular.ttf"),            // 21 romanian
        Noto("NotoSans-Regular.ttf"),            // 22 danish
        Noto("NotoSans-Regular.ttf"),            // 23 norwegian
        Noto("NotoSans-Regular.ttf"),            // 24 greek
        Noto("NotoSans-Regular.ttf"),            // 25 hungarian
        Noto("NotoSans-Regular.ttf"),            // 26 malay
        Noto("NotoSans-Regular.ttf"),            // 27 ukrainian
    };
    return fonts;
}

const engine::FontSpec& LabelFontFor(int fontIndex) {
    const auto& fonts = LabelFonts();
    if (fontIndex < 0 || fontIndex >= static_cast<int>(fonts.size())) return fonts[0];
    return fonts[static_cast<size_t>(fontIndex)];
}

const engine::FontSpec& RichTextRtlFont() {
    // Naskh reads better than the UI face in running text: credits and subtitles.
    static const engine::FontSpec font = Noto("NotoNaskhArabic-Regular.ttf");
    return font;
}

}  // namespace game
