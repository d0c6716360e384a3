#include "engine/render/TextLayout.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fribidi.h>

#include <algorithm>

#include "engine/render/AssetWarnings.h"
#include "engine/render/FontStore.h"
#include "engine/render/ThaiWordBreaker.h"

namespace engine {
namespace {

// Far more than a screen of text; a longer one is a damaged file, not something to lay out.
constexpr size_t kMaxTextBytes = 64 * 1024;
// The largest texture graphics drivers commonly take, and far more than a screen.
constexpr int kMaxSurfaceSide = 16384;

// A stretch of one paragraph with one font, script and embedding level, in logical order.
struct Span {
    size_t start = 0;  // offsets into the paragraph
    size_t end = 0;
    FontSpec font;
    Script script = Script::Common;
    FriBidiLevel level = 0;
};

struct Metrics {
    int ascent = 0;
    int descent = 0;
    int lineSkip = 0;
};

class ParagraphLayout {
public:
    ParagraphLayout(std::u32string_view text, size_t offset, const FontSpec& font, bool rtl, FontStore& fonts)
        : text_(text), offset_(offset), font_(font), fonts_(fonts) {
        ResolveLevels(rtl);
        ResolveSpans();
    }

    // The lines of the paragraph as [start, end) ranges, broken to maxWidth when it is > 0.
    std::vector<std::pair<size_t, size_t>> BreakLines(int maxWidth) {
        const size_t n = text_.size();
        if (maxWidth <= 0 || n == 0) return {{0, n}};
        const std::vector<bool> thaiWords = ThaiWordEnds();
        std::vector<size_t> breaks;  // a line may end before each of these
        for (size_t k = 1; k < n; ++k) {
            const char32_t before = text_[k - 1], after = text_[k];
            bool allowed = IsSpace(before) && !IsSpace(after);
            if (!allowed && !thaiWords.empty() && IsThai(before) && IsThai(after)) {
                allowed = thaiWords[k];
            } else if (!allowed) {
                allowed = CanBreakBetween(before, after);
            }
            if (allowed) breaks.push_back(k);
        }
        breaks.push_back(n);

        std::vector<std::pair<size_t, size_t>> lines;
        size_t start = 0;
        size_t first = 0;  // first candidate break after `start`
        while (start < n) {
            while (first < breaks.size() && breaks[first] <= start) ++first;
            // The widest run of words that fits. Widths grow with the end: gallop ahead to the
            // first break past the width, then halve the range, so a line costs a few
            // measurements of about its own length however long the paragraph is.
            auto fits = [&](size_t i) { return Width(start, TrimEnd(start, breaks[i])) <= maxWidth; };
            size_t lo = first, hi = breaks.size();
            for (size_t step = 1; lo < hi;) {
                const size_t probe = std::min(hi - 1, lo + step - 1);
                if (!fits(probe)) {
                    hi = probe;
                    break;
                }
                lo = probe + 1;
                step *= 2;
            }
            while (lo < hi) {
                const size_t mid = (lo + hi) / 2;
                if (fits(mid)) {
                    lo = mid + 1;
                } else {
                    hi = mid;
                }
            }
            size_t end;
            if (lo > first) {
                end = breaks[lo - 1];
            } else {
                // Not even the first word fits: break it between letters.
                end = SplitWord(start, breaks[first], maxWidth);
            }
            lines.emplace_back(start, TrimEnd(start, end));
            start = end;
            while (start < n && IsSpace(text_[start])) ++start;
        }
        BalanceLastTwo(lines, breaks, maxWidth);
        return lines;
    }

    // Filling lines greedily can leave one short word alone on the last line ("bends."). The last
    // two lines are broken again where they come out most even, as long as both still fit: the
    // number of lines, and so the height, stays the same.
    void BalanceLastTwo(std::vector<std::pair<size_t, size_t>>& lines, const std::vector<size_t>& breaks,
                        int maxWidth) {
        if (lines.size() < 2) return;
        auto& first = lines[lines.size() - 2];
        auto& last = lines.back();
        const size_t from = first.first, to = last.second;
        int bestWidest = std::max(Width(from, first.second), Width(last.first, to));
        size_t bestEnd = first.second, bestNext = last.first;
        for (size_t b : breaks) {
            if (b <= from || b >= to) continue;
            const size_t end = TrimEnd(from, b);
            size_t next = b;
            while (next < to && IsSpace(text_[next])) ++next;
            if (end <= from || next >= to) continue;
            const int w1 = Width(from, end), w2 = Width(next, to);
            if (w1 > maxWidth || w2 > maxWidth) continue;
            if (std::max(w1, w2) < bestWidest) {
                bestWidest = std::max(w1, w2);
                bestEnd = end;
                bestNext = next;
            }
        }
        first.second = bestEnd;
        last.first = bestNext;
    }

    // The runs of [start, end) left to right on screen, measured and placed.
    TextLayout::Line Lay(size_t start, size_t end, const Metrics& primary) {
        std::vector<Span> pieces;
        for (const Span& s : spans_) {
            const size_t a = std::max(s.start, start), b = std::min(s.end, end);
            if (a >= b) continue;
            Span p = s;
            p.start = a;
            p.end = b;
            pieces.push_back(p);
        }
        ReorderVisually(pieces);
        TextLayout::Line line;
        line.baseline = primary.ascent;
        int below = primary.descent;
        for (const Span& p : pieces) {
            TextLayout::Run run;
            run.utf8 = EncodeUtf8(text_.substr(p.start, p.end - p.start));
            run.start = offset_ + p.start;
            run.end = offset_ + p.end;
            run.font = p.font;
            run.script = p.script;
            run.rtl = (p.level & 1) != 0;
            Size(p, run.utf8, &run.width, &run.height);
            run.x = line.width;
            line.width += run.width;
            if (TTF_Font* f = fonts_.Get(p.font)) {
                // Marks stacked above the letters make SDL_ttf's surface taller than the font.
                const int ascent = TTF_FontAscent(f) + std::max(0, run.height - TTF_FontHeight(f));
                line.baseline = std::max(line.baseline, ascent);
                below = std::max(below, run.height - ascent);
            }
            line.runs.push_back(std::move(run));
        }
        line.height = std::max(primary.lineSkip, line.baseline + below);
        return line;
    }

private:
    static bool IsThai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }

    // For each offset, whether a Thai word ends before it (by the dictionary); empty when the
    // paragraph has no Thai or there is no dictionary.
    std::vector<bool> ThaiWordEnds() const {
        std::vector<bool> ends;
        const size_t n = text_.size();
        for (size_t a = 0; a < n;) {
            if (!IsThai(text_[a])) {
                ++a;
                continue;
            }
            size_t b = a;
            while (b < n && IsThai(text_[b])) ++b;
            const std::vector<size_t> words = ThaiWordBreaker::Breaks(text_.substr(a, b - a));
            if (words.empty() && !ThaiWordBreaker::available()) return {};
            if (ends.empty()) ends.assign(n + 1, false);
            for (size_t k : words) ends[a + k] = true;
            a = b;
        }
        return ends;
    }

    void ResolveLevels(bool rtl) {
        const size_t n = text_.size();
        levels_.assign(n, rtl ? 1 : 0);
        if (n == 0) return;
        std::vector<FriBidiChar> chars(text_.begin(), text_.end());
        std::vector<FriBidiCharType> types(n);
        std::vector<FriBidiBracketType> brackets(n);
        fribidi_get_bidi_types(chars.data(), static_cast<FriBidiStrIndex>(n), types.data());
        fribidi_get_bracket_types(chars.data(), static_cast<FriBidiStrIndex>(n), types.data(),
                                  brackets.data());
        FriBidiParType base = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_ON;
        if (fribidi_get_par_embedding_levels_ex(
                types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n), &base, levels_.data()) == 0) {
            levels_.assign(n, rtl ? 1 : 0);  // out of memory: one direction for all
        }
    }

    void ResolveSpans() {
        const size_t n = text_.size();
        if (n == 0) return;
        // Spaces, digits and marks take the script of the letters before them (or, at the start,
        // after them), so a word and its punctuation shape as one run.
        std::vector<Script> scripts(n, Script::Common);
        Script last = Script::Common;
        for (size_t i = 0; i < n; ++i) {
            const Script s = ScriptOf(text_[i]);
            if (s != Script::Common && s != Script::Inherited) last = s;
            scripts[i] = (s == Script::Common || s == Script::Inherited) ? last : s;
        }
        Script next = Script::Common;
        for (size_t i = n; i-- > 0;) {
            if (scripts[i] != Script::Common) {
                next = scripts[i];
            } else {
                scripts[i] = next;
            }
        }
        Span cur;
        bool open = false;
        for (size_t i = 0; i < n; ++i) {
            const char32_t c = text_[i];
            FontSpec font;
            if (open && (IsCombining(c) || (ScriptOf(c) == Script::Common && fonts_.Provides(cur.font, c)))) {
                // A mark stays with its letter; a space or digit with the run it is in.
                font = cur.font;
            } else {
                font = fonts_.Resolve(font_, c, scripts[i]);
            }
            const Script script = IsCombining(c) && open ? cur.script : scripts[i];
            if (open && font == cur.font && script == cur.script && levels_[i] == cur.level) {
                cur.end = i + 1;
                continue;
            }
            if (open) spans_.push_back(cur);
            cur = Span{i, i + 1, font, script, levels_[i]};
            open = true;
        }
        if (open) spans_.push_back(cur);
    }

    // Rule L2 of the bidi algorithm on whole runs: from the highest level down to the lowest odd
    // one, every stretch at that level or above is reversed.
    static void ReorderVisually(std::vector<Span>& pieces) {
        if (pieces.empty()) return;
        int high = 0, lowOdd = 127;
        for (const Span& p : pieces) {
            high = std::max(high, static_cast<int>(p.level));
            if (p.level & 1) lowOdd = std::min(lowOdd, static_cast<int>(p.level));
        }
        for (int level = high; level >= lowOdd && level > 0; --level) {
            for (size_t i = 0; i < pieces.size();) {
                if (pieces[i].level < level) {
                    ++i;
                    continue;
                }
                size_t j = i;
                while (j < pieces.size() && pieces[j].level >= level) ++j;
                std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                             pieces.begin() + static_cast<std::ptrdiff_t>(j));
                i = j;
            }
        }
    }

    void Size(const Span& s, const std::string& utf8, int* w, int* h) {
        *w = 0;
        *h = 0;
        TTF_Font* f = fonts_.Get(s.font);
        if (!f || utf8.empty()) return;
        Prepare(f, s);
        if (TTF_SizeUTF8(f, utf8.c_str(), w, h) != 0) *w = *h = 0;
    }

    // Width of [start, end): the sum of its runs, each shaped on its own.
    int Width(size_t start, size_t end) {
        int total = 0;
        for (const Span& s : spans_) {
            const size_t a = std::max(s.start, start), b = std::min(s.end, end);
            if (a >= b) continue;
            int w = 0, h = 0;
            Size(s, EncodeUtf8(text_.substr(a, b - a)), &w, &h);
            total += w;
        }
        return total;
    }

    size_t TrimEnd(size_t start, size_t end) const {
        while (end > start && IsSpace(text_[end - 1])) --end;
        return end;
    }

    // The end of the longest part of [start, end) that fits, cut between letters (never inside a
    // letter with its marks); at least one letter, so that every line makes progress.
    size_t SplitWord(size_t start, size_t end, int maxWidth) {
        size_t best = start + 1;
        while (best < end && !IsClusterBoundary(text_[best - 1], text_[best])) ++best;
        for (size_t k = best + 1; k <= end; ++k) {
            if (k < end && !IsClusterBoundary(text_[k - 1], text_[k])) continue;
            if (Width(start, k) > maxWidth) break;
            best = k;
        }
        return best;
    }

public:
    static void Prepare(TTF_Font* f, const Span& s) {
        // A font is shared by every text drawn with it, so its shaping settings are set per run.
        TTF_SetFontDirection(f, (s.level & 1) ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(f, ScriptTag(s.script));
    }

private:
    std::u32string_view text_;
    size_t offset_;
    FontSpec font_;
    FontStore& fonts_;
    std::vector<FriBidiLevel> levels_;
    std::vector<Span> spans_;
};

bool HasThai(const TextLayout::Line& line) {
    for (const TextLayout::Run& run : line.runs)
        if (run.script == Script::Thai) return true;
    return false;
}

}  // namespace

// Thai line boxes leave room for a vowel and a tone mark stacked above the letters and a vowel
// below them, which few pairs of lines carry where they would meet: fitted by their letters, two
// lines of Thai stand as close as their own ink allows, keeping a clear gap between them and
// never closer than an ordinary line spacing.
int TextLayout::CloseThaiAdvance(const Line& above, const Line& below, int pixelSize, FontStore& fonts) {
    auto inkOf = [&fonts](const Line& line) {
        TextLayout one;
        one.lines_.push_back(line);
        one.lines_.back().x = 0;
        one.lines_.back().y = 0;
        one.width_ = line.width;
        one.height_ = line.height;
        return one.Ink(fonts);
    };
    const InkBox a = inkOf(above), b = inkOf(below);
    const int least = (pixelSize * kCloseThaiPercent + 50) / 100;
    if (a.empty() || b.empty()) return std::max(least, above.height);
    const int gap = (pixelSize * kThaiInkGapPercent + 50) / 100;
    return std::max(least, a.y1 - b.y0 + gap);
}

TextLayout TextLayout::Build(std::string_view utf8, const FontSpec& font, int wrapWidthPx, TextAlign align,
                             bool rtl, FontStore& fonts, int maxLineAdvancePx) {
    TextLayout layout;
    std::u32string text = DecodeUtf8(utf8.substr(0, std::min(utf8.size(), kMaxTextBytes)));
    if (utf8.size() > kMaxTextBytes) {
        AssetWarnings::WarnOnce("#longtext", "a text of " + std::to_string(utf8.size()) +
                                                 " bytes is cut to " + std::to_string(kMaxTextBytes) +
                                                 " for drawing");
    }
    std::replace(text.begin(), text.end(), U'\t', U' ');
    Metrics primary;
    if (TTF_Font* f = fonts.Get(font)) {
        primary.ascent = TTF_FontAscent(f);
        primary.descent = -TTF_FontDescent(f);
        primary.lineSkip = TTF_FontLineSkip(f);
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == U'\r') --stop;  // a CR LF line end
        std::u32string_view paragraph(text.data() + start, stop - start);
        ParagraphLayout para(paragraph, start, font, rtl, fonts);
        for (const auto& [a, b] : para.BreakLines(wrapWidthPx)) {
            Line line = para.Lay(a, b, primary);
            if (!layout.lines_.empty()) {
                // Lines may stand closer than their boxes; the block still holds each box whole.
                const Line& before = layout.lines_.back();
                int advance = maxLineAdvancePx > 0 ? std::min(before.height, maxLineAdvancePx) : before.height;
                if (maxLineAdvancePx > 0 && HasThai(before) && HasThai(line))
                    advance = std::min(advance, CloseThaiAdvance(before, line, font.pixelSize, fonts));
                line.y = before.y + advance;
            }
            layout.height_ = std::max(layout.height_, line.y + line.height);
            layout.width_ = std::max(layout.width_, line.width);
            layout.lines_.push_back(std::move(line));
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    for (Line& line : layout.lines_) {
        if (align == TextAlign::Center) line.x = (layout.width_ - line.width) / 2;
        if (align == TextAlign::Right) line.x = layout.width_ - line.width;
    }
    return layout;
}

size_t TextLayout::runCount() const {
    size_t n = 0;
    for (const Line& l : lines_) n += l.runs.size();
    return n;
}

SDL_Surface* TextLayout::Render(FontStore& fonts) const {
    if (width_ <= 0 || height_ <= 0) return nullptr;
    if (width_ > kMaxSurfaceSide || height_ > kMaxSurfaceSide) {
        AssetWarnings::WarnOnce("#hugetext", "a text of " + std::to_string(width_) + " x " +
                                                 std::to_string(height_) + " px is drawn only up to " +
                                                 std::to_string(kMaxSurfaceSide) + " px each way");
    }
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, std::min(width_, kMaxSurfaceSide),
                                       std::min(height_, kMaxSurfaceSide), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0x00FFFFFFu);
    const SDL_Color white{255, 255, 255, 255};
    bool inked = false;
    for (const Line& line : lines_) {
        for (const Run& run : line.runs) {
            TTF_Font* f = fonts.Get(run.font);
            if (!f || run.utf8.empty()) continue;
            Span span;
            span.script = run.script;
            span.level = run.rtl ? 1 : 0;
            ParagraphLayout::Prepare(f, span);
            const int ox = line.x + run.x;
            const int oy = line.y + line.baseline;  // the baseline's row
            if (ox >= out->w || oy - TTF_FontAscent(f) >= out->h) continue;
            // Past the surface's edge nothing shows: a run that crosses it is drawn only as far
            // as it fits, so that a damaged text never renders megapixels to throw away.
            std::string shown = run.utf8;
            if (ox + run.width > out->w) {
                int extent = 0, count = 0;
                if (TTF_MeasureUTF8(f, shown.c_str(), out->w - ox, &extent, &count) == 0) {
                    const std::u32string cps = DecodeUtf8(shown);
                    shown = EncodeUtf8(std::u32string_view(cps).substr(0, static_cast<size_t>(count) + 1));
                }
            }
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, shown.c_str(), white);
            if (!glyphs) continue;
            if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
                SDL_Surface* converted = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(glyphs);
                if (!converted) continue;
                glyphs = converted;
            }
            // Where SDL_ttf put the baseline: at the font's ascent, lower by the rows that marks
            // stacked above the letters added (rows added below the descent hold no ink at the top).
            const int extra = std::max(0, glyphs->h - TTF_FontHeight(f));
            int above = 0;
            if (extra > 0) {
                for (int y = 0; y < extra && above == 0; ++y) {
                    const auto* row =
                        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(glyphs->pixels) +
                                                        static_cast<ptrdiff_t>(y) * glyphs->pitch);
                    for (int x = 0; x < glyphs->w; ++x) {
                        if (row[x] >> 24) {
                            above = extra;
                            break;
                        }
                    }
                }
            }
            const int top = oy - (TTF_FontAscent(f) + above);
            for (int y = 0; y < glyphs->h; ++y) {
                const int ty = top + y;
                if (ty < 0 || ty >= out->h) continue;
                const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(glyphs->pixels) +
                                                                  static_cast<ptrdiff_t>(y) * glyphs->pitch);
                auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                                      static_cast<ptrdiff_t>(ty) * out->pitch);
                for (int x = 0; x < glyphs->w; ++x) {
                    const int tx = ox + x;
                    if (tx < 0 || tx >= out->w) continue;
                    const Uint32 a = src[x] >> 24;
                    // All text is white: coverage is the only thing to combine, and overlapping
                    // runs keep the stronger one.
                    if (a > (dst[tx] >> 24)) {
                        dst[tx] = (a << 24) | 0x00FFFFFFu;
                        inked = true;
                    }
                }
            }
            SDL_FreeSurface(glyphs);
        }
    }
    if (!inked) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

TextLayout::InkBox TextLayout::InkOf(const SDL_Surface* surface) {
    InkBox ink;
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return ink;
    int x0 = surface->w, y0 = surface->h, x1 = 0, y1 = 0;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          static_cast<ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if (!(row[x] >> 24)) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
    }
    if (x1 > x0 && y1 > y0) ink = InkBox{x0, y0, x1, y1};
    return ink;
}

TextLayout::InkBox TextLayout::Ink(FontStore& fonts) const {
    SDL_Surface* surface = Render(fonts);
    const InkBox ink = InkOf(surface);
    if (surface) SDL_FreeSurface(surface);
    return ink;
}

}  // namespace engine
