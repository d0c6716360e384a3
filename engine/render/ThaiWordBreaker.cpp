#include "engine/render/ThaiWordBreaker.h"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <memory>

#include "engine/render/AssetWarnings.h"

namespace engine {
namespace {

struct BreakerDeleter {
    void operator()(ThBrk* b) const {
        if (b) th_brk_delete(b);
    }
};

ThBrk* Breaker() {
    // The dictionary is loaded once, the first time a Thai text is laid out.
    static const std::unique_ptr<ThBrk, BreakerDeleter> breaker = [] {
        ThBrk* b = th_brk_new(nullptr);
        if (!b)
            AssetWarnings::WarnOnce("#thaidict",
                                    "no Thai word dictionary: Thai lines break between syllables");
        return std::unique_ptr<ThBrk, BreakerDeleter>(b);
    }();
    return breaker.get();
}

}  // namespace

bool ThaiWordBreaker::available() {
    return Breaker() != nullptr;
}

std::vector<size_t> ThaiWordBreaker::Breaks(std::u32string_view thai) {
    std::vector<size_t> out;
    ThBrk* breaker = Breaker();
    if (!breaker || thai.size() < 2) return out;
    static_assert(sizeof(thwchar_t) == sizeof(char32_t));
    std::vector<thwchar_t> text(thai.begin(), thai.end());
    text.push_back(0);
    std::vector<int> pos(thai.size());
    const int n = th_brk_wc_find_breaks(breaker, text.data(), pos.data(), pos.size());
    for (int i = 0; i < n; ++i) {
        if (pos[static_cast<size_t>(i)] > 0 && static_cast<size_t>(pos[static_cast<size_t>(i)]) < thai.size())
            out.push_back(static_cast<size_t>(pos[static_cast<size_t>(i)]));
    }
    return out;
}

}  // namespace engine
