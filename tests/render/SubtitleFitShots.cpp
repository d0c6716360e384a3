#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "game/Main/ContentText.h"
#include "game/Main/FontLists.h"
#include "game/Main/LanguageTable.h"
#include "tests/scenarios/SessionFixture.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSubtitle = fs::path(DS_SOURCE_DIR) / "data" / "Subtitle";
// The lecture screen's subtitle text: its size at the 1080-line reference screen and the padding
// of the box around it (half the size on each side).
constexpr int kFontPx = 50;
constexpr float kScreenW = 2636;
// The box holds two rows of text.
constexpr size_t kRows = 2;

std::vector<std::string> Lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

using SubtitleFit = scenario::Session;

// Every subtitle of every language fits the two rows of its box at full size on the reference
// screen, so none is cut off at the box's edges: laid out with the game's own text layout, in the
// box's width less its padding, with each language's font.
TEST_F(SubtitleFit, EverySubtitleFitsItsBoxInEveryLanguage) {
    Launch("MainMenu", "", {2636, 1080});
    engine::Renderer& renderer = game->render().renderer();
    int checked = 0;
    for (const auto& folder : fs::directory_iterator(kSubtitle / "Cotents")) {
        const std::string name = folder.path().filename().string();
        if (name.rfind("Contents_", 0) != 0) continue;
        const std::string id = name.substr(9);
        // The boxes are written by the build, from the lesson's storyboard.
        const fs::path box = fs::path(DS_DATA_DIR) / "Subtitle" / "Box" / ("Box_" + id);
        const auto xMin = Lines(box / ("box_" + id + "_anchor_x_min.txt"));
        const auto xMax = Lines(box / ("box_" + id + "_anchor_x_max.txt"));
        for (size_t fi = 0; fi < game::kLanguageNames.size(); ++fi) {
            const std::string language(game::kLanguageNames[fi]);
            const auto texts = Lines(folder.path() / ("contents_" + id + "_" + language + ".txt"));
            engine::FontSpec font = fi == game::kRightToLeftFontIndex
                                        ? game::RichTextRtlFont()
                                        : game::LabelFontFor(static_cast<int>(fi));
            font.pixelSize = kFontPx;
            for (size_t i = 1; i < texts.size() && i < xMin.size(); ++i) {
                const float w = (std::stof(xMax[i]) - std::stof(xMin[i])) * kScreenW - kFontPx;
                const std::string shown = game::ContentText::MultiLineEntry(texts[i]);
                engine::TextStyle style;
                style.wrap = true;
                style.rtl = fi == game::kRightToLeftFontIndex;
                const size_t rows = renderer.LayoutText(shown, font, style, w).lines().size();
                EXPECT_LE(rows, kRows) << id << " " << language << " entry " << i << ": " << shown;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 24 * 28);
}

}  // namespace
