/*
 * Checks that each language's label font exists on the machine, has the expected family and holds
 * a letter its script needs, by opening the listed files directly with SDL_ttf. The last test goes
 * through a headless renderer instead and follows which font files it opens as menus are drawn in
 * two languages. The font paths are system paths, so these tests depend on the Noto fonts being
 * installed.
 */
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "game/Main/FontLists.h"
#include "game/Main/LanguageTable.h"

namespace {

// A letter each language cannot do without, and the font family that must draw it.
struct LanguageFont {
    const char* language;
    char32_t letter;
    const char* family;
};

// Rows are looked up by name, so their order does not matter. Their number must equal that of the
// language table, or the static_assert below stops the build; a new language therefore needs a row
// here.
const LanguageFont kExpected[] = {
    {"english", U'W', "Noto Sans"},
    {"korean", U'\uD55C', "Noto Sans CJK KR"},
    {"spanish", U'\u00F1', "Noto Sans"},
    {"hindi", U'\u0915', "Noto Sans Devanagari"},
    {"deutsch", U'\u00DF', "Noto Sans"},
    {"chinese", U'\u8F66', "Noto Sans CJK SC"},
    {"arabic", U'\u0628', "Noto Sans Arabic"},
    {"japanese", U'\u3042', "Noto Sans CJK JP"},
    {"russian", U'\u0416', "Noto Sans"},
    {"dutch", U'\u0133', "Noto Sans"},
    {"portuguese", U'\u00E3', "Noto Sans"},
    {"vietnamese", U'\u1EC7', "Noto Sans"},
    {"turkish", U'\u015F', "Noto Sans"},
    {"french", U'\u0153', "Noto Sans"},
    {"italiano", U'\u00E8', "Noto Sans"},
    {"bengali", U'\u0995', "Noto Sans Bengali"},
    {"polish", U'\u0142', "Noto Sans"},
    {"Indonesian", U'Y', "Noto Sans"},
    {"czech", U'\u0159', "Noto Sans"},
    {"thai", U'\u0E01', "Noto Sans Thai"},
    {"swedish", U'\u00E5', "Noto Sans"},
    {"romanian", U'\u0219', "Noto Sans"},
    {"danish", U'\u00F8', "Noto Sans"},
    {"norwegian", U'\u00E6', "Noto Sans"},
    {"greek", U'\u03A9', "Noto Sans"},
    {"hungarian", U'\u0151', "Noto Sans"},
    {"malay", U'Z', "Noto Sans"},
    {"ukrainian", U'\u0457', "Noto Sans"},
};

class FontListsTest : public ::testing::Test {
protected:
    // The tests call SDL_ttf directly, so the library has to be initialised before the first font
    // is opened; once for the whole suite is enough.
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    static void TearDownTestSuite() { TTF_Quit(); }
};

TEST_F(FontListsTest, EveryLanguageGetsAFontThatDrawsItsScript) {
    static_assert(std::size(kExpected) == game::kLanguageNames.size());
    for (const LanguageFont& e : kExpected) {
        const int index = game::FontIndexOf(e.language);
        // An unknown name gives index 0, so looking the name up again from the index catches a
        // misspelt row that would otherwise be tested with the first font.
        ASSERT_EQ(game::kLanguageNames[static_cast<size_t>(index)], e.language);
        const engine::FontSpec& spec = game::LabelFontFor(index);
        // Comparing addresses shows that the very entry of the list is returned, not merely one
        // with equal contents.
        EXPECT_EQ(&spec, &game::LabelFonts()[static_cast<size_t>(index)]);
        ASSERT_TRUE(std::filesystem::exists(spec.path)) << e.language << ": " << spec.path;
        // One font collection file can hold several families, so the face index matters as much as
        // the path: the wrong one would open but report another family.
        TTF_Font* font = TTF_OpenFontIndex(spec.path.c_str(), 24, spec.faceIndex);
        ASSERT_NE(font, nullptr) << e.language << ": " << TTF_GetError();
        EXPECT_EQ(std::string(TTF_FontFaceFamilyName(font)), e.family) << e.language;
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(e.letter))) << e.language;
        TTF_CloseFont(font);
    }
}

TEST_F(FontListsTest, IndicesOutsideTheTableGiveTheFirstFont) {
    // With 28 languages the valid indices are 0 to 27, so 28 is the first one past the end.
    for (int index : {-1, 28, 1000}) EXPECT_EQ(&game::LabelFontFor(index), &game::LabelFonts()[0]) << index;
}

TEST_F(FontListsTest, TheRightToLeftRichTextFontDrawsArabic) {
    const engine::FontSpec& spec = game::RichTextRtlFont();
    TTF_Font* font = TTF_OpenFontIndex(spec.path.c_str(), 24, spec.faceIndex);
    ASSERT_NE(font, nullptr) << spec.path << ": " << TTF_GetError();
    // Besides letters, the font must have an Arabic-Indic digit and the Arabic comma, since
    // running text needs both.
    for (char32_t c : {U'\u0628', U'\u0644', U'\u0647', U'\u0661', U'\u060C'})
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) << static_cast<uint32_t>(c);
    TTF_CloseFont(font);
}

// A menu's worth of labels in one language opens that language's font and no other; the next
// language opens its own when its labels are first drawn.
TEST_F(FontListsTest, FontsOpenOnlyWhenALanguageIsShown) {
    engine::DataFolder data(DS_DATA_DIR);
    engine::Renderer::Options options;
    options.headless = true;
    options.width = 640;
    options.height = 360;
    engine::Renderer renderer(options, &data);
    ASSERT_TRUE(renderer.ok());
    // Draws one frame of labels. The pass holds references to this call's arguments, so it is
    // removed before returning, which also keeps these texts out of the next menu's frame.
    auto drawMenu = [&](int fontIndex, const std::vector<std::string>& texts) {
        const int pass = renderer.AddPass(0, [&](engine::Renderer& r) {
            float y = 20;
            for (const std::string& text : texts) {
                // Seven texts in three sizes make 21 draws for the first menu, yet only one file
                // may be counted as opened: another size is not another file.
                for (int size : {28, 44, 64}) {
                    // A copy, because the size is set per draw while the list entry is shared and
                    // constant.
                    engine::FontSpec font = game::LabelFontFor(fontIndex);
                    font.pixelSize = size;
                    const std::array<engine::Vec2, 4> box{engine::Vec2{20, y}, engine::Vec2{20, y + 80},
                                                          engine::Vec2{620, y + 80}, engine::Vec2{620, y}};
                    r.DrawText(text, font, engine::Color{}, box, engine::TextStyle{});
                }
                y += 60;
            }
        });
        renderer.RenderFrame();
        renderer.RemovePass(pass);
    };
    EXPECT_EQ(renderer.stats().fontFilesOpened, 0u) << "nothing is opened before a text is drawn";
    drawMenu(0, {"Driving School", "Start", "Options", "Exit", "OK", "Sound on", "Steering wheel: left"});
    // The number after "#" is the face index within the file.
    const std::vector<std::string> english{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf#0"};
    EXPECT_EQ(renderer.OpenedFontFiles(), english);
    drawMenu(game::FontIndexOf("japanese"), {"\xe3\x82\xb9\xe3\x82\xbf\xe3\x83\xbc\xe3\x83\x88", "OK"});
    std::vector<std::string> expected = english;
    expected.push_back("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc#0");
    // The list keeps the order of opening, so English stays first. The Latin "OK" in the Japanese
    // menu adds no entry of its own.
    EXPECT_EQ(renderer.OpenedFontFiles(), expected);
    EXPECT_EQ(renderer.stats().fontFilesOpened, 2u);
}

}  // namespace
