#include "engine/render/ThaiWordBreaker.h"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/platform/AssetPacks.h"
#include "engine/render/AssetWarnings.h"

namespace engine {
namespace {

struct BreakerDeleter {
    void operator()(ThBrk* b) const {
        if (b) th_brk_delete(b);
    }
};

// The installed dictionary; a web page gets it with the Thai pack, where the browser's file
// system has it (libthai's own default there is the folder it was built in).
const char* DictionaryPath() {
#ifdef __EMSCRIPTEN__
    return "/usr/share/libthai/thbrk.tri";
#else
    return nullptr;
#endif
}

ThBrk* Breaker() {
    // The dictionary is loaded the first time a Thai text is laid out. Where it comes later, in a
    // pack, a missing one is looked for again once a pack has landed.
    static std::mutex mutex;
    static std::unique_ptr<ThBrk, BreakerDeleter> breaker;
    static uint64_t triedAt = ~uint64_t{0};
    std::lock_guard lock(mutex);
    if (breaker) return breaker.get();
    const uint64_t landed = AssetPacks::Current().landedCount();
    if (landed == triedAt) return nullptr;
    triedAt = landed;
    breaker.reset(th_brk_new(DictionaryPath()));
    if (!breaker)
        AssetWarnings::WarnOnce("#thaidict", "no Thai word dictionary: Thai lines break between syllables");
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
