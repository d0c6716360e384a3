/*
 * Turns SDL's events into calls on the game's input, session and window state, and starts and
 * stops SDL around them. Pump drains SDL's queue and hands each handled event to a helper by kind;
 * the helpers translate codes through the constant tables and positions through the two From
 * functions, which give renderer pixels measured from the bottom left. State kept between events
 * is the held left button, the numbers given to touching fingers and the open controllers.
 * StartSdl has to come before any event work, and a WindowInput must be gone before StopSdl, since
 * its destructor still closes controllers.
 */
#include "app/SdlBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/GameSession.h"
#include "app/WindowState.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"

namespace app {
namespace {

template <typename From, typename To>
struct Mapping {
    From sdl;
    To game;
};

// Escape and Android's Back are one key to the game.
const Mapping<SDL_Keycode, engine::Key> kKeys[] = {
    {SDLK_ESCAPE, engine::Key::Escape}, {SDLK_AC_BACK, engine::Key::Escape},
    {SDLK_UP, engine::Key::Up},         {SDLK_DOWN, engine::Key::Down},
    {SDLK_LEFT, engine::Key::Left},     {SDLK_RIGHT, engine::Key::Right},
    {SDLK_w, engine::Key::W},           {SDLK_a, engine::Key::A},
    {SDLK_s, engine::Key::S},           {SDLK_d, engine::Key::D},
    {SDLK_q, engine::Key::Q},           {SDLK_e, engine::Key::E},
    {SDLK_p, engine::Key::P},           {SDLK_r, engine::Key::R},
    {SDLK_n, engine::Key::N},           {SDLK_SPACE, engine::Key::Space},
    {SDLK_RETURN, engine::Key::Enter},  {SDLK_h, engine::Key::H},
    {SDLK_F1, engine::Key::F1},
};

const Mapping<Uint8, engine::MouseButton> kMouseButtons[] = {
    {SDL_BUTTON_LEFT, engine::MouseButton::Left},
    {SDL_BUTTON_RIGHT, engine::MouseButton::Right},
    {SDL_BUTTON_MIDDLE, engine::MouseButton::Middle},
};

const Mapping<Uint8, engine::PadButton> kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, engine::PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, engine::PadButton::B},
    {SDL_CONTROLLER_BUTTON_X, engine::PadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, engine::PadButton::Y},
    {SDL_CONTROLLER_BUTTON_BACK, engine::PadButton::Back},
    {SDL_CONTROLLER_BUTTON_START, engine::PadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, engine::PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, engine::PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, engine::PadButton::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, engine::PadButton::DpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, engine::PadButton::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, engine::PadButton::DpadRight},
};

const Mapping<Uint8, engine::PadAxis> kPadAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, engine::PadAxis::LeftX},
    {SDL_CONTROLLER_AXIS_LEFTY, engine::PadAxis::LeftY},
    {SDL_CONTROLLER_AXIS_RIGHTX, engine::PadAxis::RightX},
    {SDL_CONTROLLER_AXIS_RIGHTY, engine::PadAxis::RightY},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, engine::PadAxis::TriggerLeft},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, engine::PadAxis::TriggerRight},
};

// Linear search in which the first matching row wins. From is deduced from both the table and the
// value, so the two must have exactly the same type.
template <typename From, typename To, size_t N>
std::optional<To> Find(const Mapping<From, To> (&table)[N], From sdl) {
    for (const auto& m : table)
        if (m.sdl == sdl) return m.game;
    return std::nullopt;
}

}  // namespace

bool StartSdl(bool headless) {
    if (headless) {
        // Set before SDL_Init, which picks its drivers from the environment; the 1 replaces a
        // value the user had already set.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    const Uint32 flags = headless
                             ? SDL_INIT_EVENTS
                             : (SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER);
    if (SDL_Init(flags) != 0) {
        std::fprintf(stderr, "drivingschool: cannot start SDL: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void StopSdl() {
    SDL_Quit();
}

std::pair<int, int> DesktopWindowSize() {
    SDL_Rect usable{0, 0, 1464, 600};
    // The fallback is written again in case a failed call has changed the rectangle. It leads to a
    // window of 1317 by 540.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 1464, 600};
    return WindowState::LandscapeWindowSize(usable.w, usable.h);
}

void ResizeWindow(GameSession& session, int width, int height) {
    // Without a window only the session is resized. With one, the size-changed event SDL queues
    // makes Window call Resize again with the renderer's real output size.
    if (SDL_Window* w = session.render().renderer().window()) SDL_SetWindowSize(w, width, height);
    session.Resize(width, height);
}

std::optional<engine::Key> KeyFromSdl(SDL_Keycode key) {
    return Find(kKeys, key);
}

std::optional<engine::MouseButton> MouseButtonFromSdl(Uint8 button) {
    return Find(kMouseButtons, button);
}

// Unmatched buttons become Unknown and are still passed on by Pad, whereas unmatched keys and
// mouse buttons are dropped by their callers.
engine::PadButton PadButtonFromSdl(Uint8 button) {
    return Find(kPadButtons, button).value_or(engine::PadButton::Unknown);
}

engine::PadAxis PadAxisFromSdl(Uint8 axis) {
    return Find(kPadAxes, axis).value_or(engine::PadAxis::Unknown);
}

// Keeps references only, so the input, session and state must outlive this object.
WindowInput::WindowInput(engine::Input& input, GameSession& session, WindowState& state)
    : input_(input),
      render_(session.render()),
      platform_(session.platform()),
      session_(session),
      state_(state) {}

WindowInput::~WindowInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void WindowInput::WaitForEvent() {
    // With a null event SDL leaves what arrived in the queue, so the next Pump still handles it.
    // The 100 ms limit gives control back to the caller even when nothing happens.
    SDL_WaitEventTimeout(nullptr, 100);
}

void WindowInput::Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                platform_.Quit();
                break;
            case SDL_WINDOWEVENT:
                Window(e.window.event);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
                Mouse(e);
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERAXISMOTION:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                Pad(e);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                Touch(e.type, e.tfinger);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                Keyboard(e.type, e.key);
                break;
            default:
                break;
        }
    }
}

// The left button is also finger 0; touches the system turns into mouse events are taken as
// touches alone.
void WindowInput::Mouse(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (auto b = MouseButtonFromSdl(e.button.button)) input_.MouseButtonDown(*b);
            if (e.button.button == SDL_BUTTON_LEFT) {
                // Remembers that the press began here: motion without it is no drag, and a release
                // without it sends no FingerUp.
                mouseDown_ = true;
                input_.FingerDown(engine::Input::kMouseFinger, FromWindow(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
                input_.FingerMove(0, FromWindow(e.motion.x, e.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (auto b = MouseButtonFromSdl(e.button.button)) input_.MouseButtonUp(*b);
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                input_.FingerUp(engine::Input::kMouseFinger, FromWindow(e.button.x, e.button.y));
            }
            break;
        default:
            break;
    }
}

void WindowInput::Pad(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                // An added event carries a device index, while a removed event carries the
                // instance id, so the map is keyed by instance id for the removal below to find
                // the controller.
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                input_.PadAdded();
                engine::Log::Info(std::string("controller connected: ") +
                                  (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                input_.PadRemoved();
                engine::Log::Info("controller disconnected");
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Scales SDL's signed 16-bit value to a float: 32767 becomes 1.0 and 16384 about 0.5.
            // No dead zone is applied here.
            input_.PadAxisMoved(PadAxisFromSdl(e.caxis.axis), static_cast<float>(e.caxis.value) / 32767.0f);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            input_.PadButtonDown(PadButtonFromSdl(e.cbutton.button));
            break;
        case SDL_CONTROLLERBUTTONUP:
            input_.PadButtonUp(PadButtonFromSdl(e.cbutton.button));
            break;
        default:
            break;
    }
}

void WindowInput::Touch(Uint32 type, const SDL_TouchFingerEvent& f) {
    if (type == SDL_FINGERDOWN) {
        input_.FingerDown(FingerId(f.fingerId), FromTouch(f));
    } else if (type == SDL_FINGERMOTION) {
        input_.FingerMove(FingerId(f.fingerId), FromTouch(f));
    } else {
        // The number is looked up before the entry is erased; the other way round, FingerId would
        // hand out a new one and leave it in the map. Erasing frees the number for the next touch.
        input_.FingerUp(FingerId(f.fingerId), FromTouch(f));
        fingers_.erase(f.fingerId);
    }
}

// F11 and Alt+Enter belong to the window; the game sees each other key once per press.
void WindowInput::Keyboard(Uint32 type, const SDL_KeyboardEvent& key) {
    if (type == SDL_KEYUP) {
        // Releases are not checked for the window's shortcuts, so letting go of Enter after
        // Alt+Enter still sends KeyUp.
        if (auto k = KeyFromSdl(key.keysym.sym)) input_.KeyUp(*k);
        return;
    }
    if (key.keysym.sym == SDLK_F11 || (key.keysym.sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT))) {
        // Autorepeat must not toggle again while the key is held, yet the repeats are swallowed
        // too, so that they do not reach the game.
        if (!key.repeat) ToggleFullScreen();
        return;
    }
    if (!key.repeat) {
        if (auto k = KeyFromSdl(key.keysym.sym)) input_.KeyDown(*k);
    }
}

void WindowInput::Window(Uint8 event) {
    switch (event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int w = 0, h = 0;
            // Asks the renderer for its size in pixels, because on high-density displays the
            // window itself may be measured in larger units. If the call fails, w and h stay 0 and
            // nothing is resized.
            SDL_GetRendererOutputSize(SDL_GetRenderer(render_.renderer().window()), &w, &h);
            if (w > 0 && h > 0) session_.Resize(w, h);
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            state_.Apply("expose", session_);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            state_.Apply("focus-lost", session_);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            state_.Apply("focus-gained", session_);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            state_.Apply("hidden", session_);
            break;
        case SDL_WINDOWEVENT_SHOWN:
            state_.Apply("shown", session_);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            state_.Apply("minimized", session_);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            state_.Apply("restored", session_);
            break;
        default:
            break;
    }
}

void WindowInput::ToggleFullScreen() {
    SDL_Window* w = render_.renderer().window();
    if (!w) return;
    const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

engine::Vec2 WindowInput::FromWindow(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(render_.renderer().window(), &ww, &wh);
    // Window units to renderer pixels, with y flipped below: for a 1000 by 500 window over a 2000
    // by 1000 renderer, (100, 50) becomes (200, 900). The max keeps a zero-sized window from
    // dividing by zero.
    const float sx = static_cast<float>(render_.renderer().width()) / std::max(ww, 1);
    const float sy = static_cast<float>(render_.renderer().height()) / std::max(wh, 1);
    return {x * sx, render_.renderer().height() - y * sy};
}

// SDL gives touches as fractions of the window from 0 to 1 with y down, so no window size is
// needed: y 0.25 on a 1000-pixel height becomes 750.
engine::Vec2 WindowInput::FromTouch(const SDL_TouchFingerEvent& f) const {
    return {f.x * render_.renderer().width(), (1.0f - f.y) * render_.renderer().height()};
}

// Gives a new touch the smallest number from 1 up that no current touch holds, and keeps it until
// the touch is lifted. With 1 and 2 down, lifting 1 lets the next touch take 1 while 2 stays.
int WindowInput::FingerId(SDL_FingerID id) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    int next = 1;
    for (;; ++next) {
        bool used = false;
        for (auto& [k, v] : fingers_) used = used || v == next;
        if (!used) break;
    }
    fingers_[id] = next;
    return next;
}

}  // namespace app
