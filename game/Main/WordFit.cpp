/*
 * Each frame the component compares its label's text, font and width with those of the last fit,
 * and only on a change measures the words again and writes a new font size. The size search starts
 * from the one recorded in Awake, so a label shrunk for one text can grow back for the next.
 */
#include "game/Main/WordFit.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace game {
namespace {

// Chinese, Japanese and Thai are written without spaces between words.
bool WrittenWithoutSpaces(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload bits, and each following byte adds six: E0 B8 81
        // gives 0, then 0x38, then 0xE01, which is in the Thai range.
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
        if ((cp >= 0x0E00 && cp <= 0x0E7F) || (cp >= 0x3040 && cp <= 0x30FF) ||
            (cp >= 0x3400 && cp <= 0x9FFF))
            return true;
        i += static_cast<size_t>(n);
    }
    return false;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

}  // namespace

void WordFit::Awake() {
    if (auto* label = sceneObject().GetComponent<engine::TextLabel>()) baseSize_ = label->fontSize;
}

// Steps down one pixel at a time until every word fits. minSize itself is returned unmeasured, so
// a very long word may still be too wide there. Text with no words keeps the full size.
int WordFit::SizeForWords(engine::Renderer& renderer, const std::string& text, engine::FontSpec font,
                          int size, int minSize, float width) {
    if (WrittenWithoutSpaces(text)) return size;
    const std::vector<std::string> words = Words(text);
    while (size > minSize) {
        font.pixelSize = size;
        bool fits = true;
        for (const std::string& word : words) fits = fits && renderer.MeasureText(word, font).x <= width;
        if (fits) break;
        --size;
    }
    return size;
}

void WordFit::Update() {
    auto* label = sceneObject().GetComponent<engine::TextLabel>();
    auto* rt = sceneObject().GetComponent<engine::RectTransform>();
    engine::Renderer* renderer = engine::Renderer::Current();
    if (!label || !rt || !renderer || !label->wrap) return;
    std::array<engine::Vec2, 4> corners;
    rt->GetWorldCorners(corners);
    const float width = corners[2].x - corners[0].x;
    // fittedWidth_ starts at -1, which no real width equals, so the first pass gets through even
    // for empty text.
    if (label->text == fittedText_ && label->font == fittedFont_ && width == fittedWidth_) return;
    fittedText_ = label->text;
    fittedFont_ = label->font;
    fittedWidth_ = width;
    label->fontSize = SizeForWords(*renderer, label->text, label->font, baseSize_,
                                   std::min(label->minFontSize, baseSize_), width);
}

}  // namespace game
