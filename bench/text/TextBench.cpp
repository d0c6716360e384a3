/*
 * Measures what drawing and laying out text costs on a headless renderer, in English and in
 * Japanese. One object holds a fixed list of menu labels, the font for the language and a renderer
 * whose single pass draws every label, so rendering a frame redraws the whole menu. The benchmarks
 * use it in three ways: a new object for each timed frame, one object redrawn after a first
 * untimed frame, and one used just for its renderer to measure a long paragraph.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "engine/render/Renderer.h"
#include "game/Main/FontLists.h"
#include "game/Main/LanguageTable.h"

namespace {

struct Label {
    std::string text;
    int size;
    // Decides three things in Draw: the style's wrapping, a box 360 high instead of 1.6 times the
    // size, and that y stays put afterwards.
    bool wrap;
};

// The main menu with its options and credits panels, as one frame shows them at the reference
// resolution: title, buttons, option entries and a wrapped credits text.
std::vector<Label> Menu(const std::string& language) {
    // Any other name gets the English list, so a new language needs its own branch here. Both
    // lists have the same sizes in the same order, which leaves text and font as the difference
    // between the runs.
    if (language == "japanese") {
        return {
            {"ドライビングスクール", 96, false},
            {"スタート", 56, false},
            {"オプション", 56, false},
            {"終了", 56, false},
            {"OK", 48, false},
            {"言語", 44, false},
            {"車の色", 44, false},
            {"サウンド オン", 44, false},
            {"サウンド オフ", 44, false},
            {"ハンドルを左に", 44, false},
            {"ハンドルを右に", 44, false},
            {"読み込み中…", 40, false},
            {"企画・プログラム：運転教習チーム\nグラフィック：デザインスタジオ\n音楽と効果音：サウンド工房\n"
             "ご利用いただきありがとうございます。安全運転を心がけましょう。",
             32, true}};
    }
    return {{"Driving School", 96, false},
            {"Start", 56, false},
            {"Options", 56, false},
            {"Exit", 56, false},
            {"OK", 48, false},
            {"Language", 44, false},
            {"Car colour", 44, false},
            {"Sound on", 44, false},
            {"Sound off", 44, false},
            {"Steering wheel on the left", 44, false},
            {"Steering wheel on the right", 44, false},
            {"Loading...", 40, false},
            {"Design and programming: the driving lessons team\nGraphics: the design studio\nMusic and "
             "sounds: the sound workshop\nThank you for playing. Drive safely.",
             32, true}};
}

class MenuText {
public:
    explicit MenuText(const std::string& language)
        : data_(DS_DATA_DIR),
          labels_(Menu(language)),
          font_(game::LabelFontFor(game::FontIndexOf(language))) {
        engine::Renderer::Options options;
        options.headless = true;
        options.width = 2636;
        options.height = 1080;
        renderer_ = std::make_unique<engine::Renderer>(options, &data_);
        // The pass captures this and runs inside RenderFrame, so the object has to stay at its
        // address while the renderer lives.
        pass_ = renderer_->AddPass(0, [this](engine::Renderer& r) { Draw(r); });
    }
    void Frame() { renderer_->RenderFrame(); }
    engine::Renderer& renderer() { return *renderer_; }

private:
    void Draw(engine::Renderer& r) {
        // Each one-line label moves y down by 70 whatever its size, so the twelve of them take it
        // from 1000 to 160, where the wrapped credits begin.
        float y = 1000;
        for (const Label& l : labels_) {
            engine::FontSpec font = font_;
            font.pixelSize = l.size;
            const float h = l.wrap ? 360.0f : l.size * 1.6f;
            // The sides at 400 and 2236 lie equally far from the edges of the 2636 wide frame,
            // which centres the text on the screen.
            const std::array<engine::Vec2, 4> box{engine::Vec2{400, y - h}, engine::Vec2{400, y},
                                                  engine::Vec2{2236, y}, engine::Vec2{2236, y - h}};
            engine::TextStyle style;
            style.align = engine::TextAlign::Center;
            style.wrap = l.wrap;
            style.autoSize = true;
            style.minPixelSize = 16;
            r.DrawText(l.text, font, engine::Color{}, box, style);
            y -= l.wrap ? 0 : 70;
        }
    }

    // Declared before the renderer, which is given its address: members are destroyed in reverse
    // order, so the renderer goes first.
    engine::DataFolder data_;
    std::vector<Label> labels_;
    engine::FontSpec font_;
    std::unique_ptr<engine::Renderer> renderer_;
    int pass_ = 0;
};

// The first frame of a menu: fonts opened, every text laid out, shaped and rendered.
void BM_MenuTextFirstDraw(benchmark::State& state, const std::string& language) {
    for (auto _ : state) {
        // Building and destroying the menu stay off the clock; a new renderer each time keeps
        // textures of the previous round from being reused.
        state.PauseTiming();
        auto menu = std::make_unique<MenuText>(language);
        state.ResumeTiming();
        menu->Frame();
        state.PauseTiming();
        menu.reset();
        state.ResumeTiming();
    }
}

// Every later frame: the textures are cached and only copied.
void BM_MenuTextCachedRedraw(benchmark::State& state, const std::string& language) {
    MenuText menu(language);
    menu.Frame();
    // Taken after the first frame has filled the cache; if the count has moved by the end of the
    // loop, the run is reported as an error.
    const uint64_t renders = menu.renderer().stats().textRenders;
    for (auto _ : state) menu.Frame();
    if (menu.renderer().stats().textRenders != renders) state.SkipWithError("cached text was rendered again");
}

// A long subtitle or credits paragraph wrapped to the screen: laying it out, without drawing.
void BM_LongParagraphLayout(benchmark::State& state, const std::string& language) {
    MenuText menu(language);
    const std::string unit = language == "japanese"
                                 ? "枠の中で止まり、十秒以内にギアをPに入れましょう。"
                                 : "Stop inside the box and shift into P within ten seconds. ";
    // Whole sentences are added until the byte count reaches the argument: the English one has 57
    // bytes, so 1000 gives 18 copies and 1026 bytes. Japanese characters take three bytes each in
    // UTF-8, so the same argument means far fewer characters there.
    std::string text;
    while (text.size() < static_cast<size_t>(state.range(0))) text += unit;
    engine::FontSpec font = game::LabelFontFor(game::FontIndexOf(language));
    font.pixelSize = 40;
    engine::TextStyle style;
    style.wrap = true;
    for (auto _ : state) benchmark::DoNotOptimize(menu.renderer().MeasureText(text, font, 1800));
    // Uses the real length, not the argument, so the overshoot is counted too.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The lengths are sixteen times apart: if layout time grows in step with the text, the bytes per
// second stay about level, and a drop shows it growing faster.
BENCHMARK_CAPTURE(BM_LongParagraphLayout, english, std::string("english"))
    ->Arg(1000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongParagraphLayout, japanese, std::string("japanese"))
    ->Arg(1000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MenuTextFirstDraw, english, std::string("english"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MenuTextFirstDraw, japanese, std::string("japanese"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MenuTextCachedRedraw, english, std::string("english"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MenuTextCachedRedraw, japanese, std::string("japanese"))->Unit(benchmark::kMillisecond);

}  // namespace
