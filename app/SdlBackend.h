#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <utility>

#include "engine/input/Input.h"
#include "engine/math/Vec.h"

namespace engine {
class Platform;
class RenderSystem;
}  // namespace engine

namespace app {

class GameSession;
class WindowState;

// The desktop back end: what SDL says about keys, buttons, pads and the window, in the game's
// own terms. Everything SDL-specific of a run is here; the main loop only asks it for events
// and frame times.

// SDL for this run: a headless run uses the offscreen video and silent audio drivers and only
// SDL's events. False, with the reason on stderr, when SDL cannot start.
bool StartSdl(bool headless);
void StopSdl();

// The window a desktop player starts with, for the display's usable area.
std::pair<int, int> DesktopWindowSize();

// The window (when there is one) and the session's drawing surface at a new size.
void ResizeWindow(GameSession& session, int width, int height);

// SDL's keys, mouse buttons and controller parts as the game's; nothing for those it has no use for.
std::optional<engine::Key> KeyFromSdl(SDL_Keycode key);
std::optional<engine::MouseButton> MouseButtonFromSdl(Uint8 button);
engine::PadButton PadButtonFromSdl(Uint8 button);
engine::PadAxis PadAxisFromSdl(Uint8 axis);

// Window events into the game's input: the mouse is finger 0, real touches keep their own
// fingers (1 and up), positions in game pixels with y up. The window's own keys (F11, Alt+Enter)
// and its focus and size go to the session.
class WindowInput {
public:
    WindowInput(engine::Input& input, GameSession& session, WindowState& state);
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    // Every event waiting now.
    void Pump();
    // Waits a little for the window's next event (a paused game does not spin).
    void WaitForEvent();

private:
    void Window(Uint8 event);
    void Mouse(const SDL_Event& e);
    void Pad(const SDL_Event& e);
    void Touch(Uint32 type, const SDL_TouchFingerEvent& f);
    void Keyboard(Uint32 type, const SDL_KeyboardEvent& key);
    void ToggleFullScreen();
    engine::Vec2 FromWindow(int x, int y) const;
    engine::Vec2 FromTouch(const SDL_TouchFingerEvent& f) const;
    int FingerId(SDL_FingerID id);

    engine::Input& input_;
    engine::RenderSystem& render_;
    engine::Platform& platform_;
    GameSession& session_;
    WindowState& state_;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace app
