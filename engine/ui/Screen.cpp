#include "engine/ui/Screen.h"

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
    width_ = width;
    height_ = height;
}

}  // namespace engine
