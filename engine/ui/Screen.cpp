#include "engine/ui/Screen.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {
// The game's reference screen; used when a caller hands us a size that cannot be laid out.
constexpr int kReferenceWidth = 2636;
constexpr int kReferenceHeight = 1080;
}  // namespace

Screen::Screen(int width, int height) : width_(kReferenceWidth), height_(kReferenceHeight) {
    SetSize(width, height);
}

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Warning("Screen: ignoring size " + std::to_string(width) + "x" + std::to_string(height) +
                     "; keeping " + std::to_string(width_) + "x" + std::to_string(height_));
        return;
    }
    if (width == width_ && height == height_) return;
    const int oldWidth = width_, oldHeight = height_;
    width_ = width;
    height_ = height;
    // A listener may remove itself (or another) while it runs.
    const auto listeners = listeners_;
    for (const auto& [id, fn] : listeners) {
        const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                            [id = id](const auto& l) { return l.first == id; });
        if (stillThere) fn(oldWidth, oldHeight, width, height);
    }
}

int Screen::AddSizeListener(SizeListener listener) {
    const int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Screen::RemoveSizeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace engine
