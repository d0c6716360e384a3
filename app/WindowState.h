#pragma once

#include <string_view>
#include <utility>

namespace app {

class GameSession;

// Whether the player can see and is using the window: the game pauses while the window is
// hidden, minimised or out of focus, and goes on where it was once all three are back. The
// window's events and a script's "window" events both come here.
class WindowState {
public:
    // "focus-lost", "focus-gained", "hidden", "shown", "minimized", "restored" change what the
    // session does; "expose" asks for the frame to be painted again. False for other names.
    bool Apply(std::string_view event, GameSession& session);

    bool paused() const { return !focused_ || !visible_ || minimized_; }
    // True once after an "expose": the window lost its picture and the last frame is shown again.
    bool TakeRepaintRequest();

    // The window a desktop player starts with: the reference screen's landscape shape, as large
    // as fits nine tenths of the display's usable area (and never below 320 pixels wide).
    static std::pair<int, int> LandscapeWindowSize(int usableWidth, int usableHeight);

private:
    bool focused_ = true;
    bool visible_ = true;
    bool minimized_ = false;
    bool repaint_ = false;
};

}  // namespace app
