/*
 * Folds window events into three flags that together decide whether the session is paused, keeps a
 * one-shot repaint request beside them, and works out the starting window size.
 */
#include "app/WindowState.h"

#include <algorithm>
#include <cmath>

#include "app/GameSession.h"

namespace app {

bool WindowState::Apply(std::string_view event, GameSession& session) {
    if (event == "focus-lost") {
        focused_ = false;
    } else if (event == "focus-gained") {
        focused_ = true;
    } else if (event == "hidden") {
        visible_ = false;
    } else if (event == "shown") {
        visible_ = true;
    } else if (event == "minimized") {
        minimized_ = true;
    } else if (event == "restored") {
        minimized_ = false;
        visible_ = true;
    } else if (event == "expose") {
        repaint_ = true;
        return true;
    } else {
        return false;
    }
    // Worked out from all three flags, so a window restored while still out of focus stays paused.
    session.SetPaused(paused());
    return true;
}

std::pair<int, int> WindowState::LandscapeWindowSize(int usableWidth, int usableHeight) {
    constexpr double kRatio = 2636.0 / 1080.0;
    constexpr int kMinWidth = 320;
    const double w = std::max(0, usableWidth) * 0.9, h = std::max(0, usableHeight) * 0.9;
    // A usable area of 1464 by 600 gives min(1317.6, 1318), cut to 1317, and then a height of 540.
    int width = static_cast<int>(std::min(w, h * kRatio));
    width = std::max(width, kMinWidth);
    return {width, static_cast<int>(std::lround(width / kRatio))};
}

bool WindowState::TakeRepaintRequest() {
    const bool r = repaint_;
    repaint_ = false;
    return r;
}

}  // namespace app
