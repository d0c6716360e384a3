#include <gtest/gtest.h>

#include <set>

#include "app/SdlBackend.h"

namespace {

// Every key, button and stick the game knows must reach it from the desktop: a key added to the
// game but left out of the back end's table would simply never arrive.
TEST(SdlBackend, EveryKeyTheGameKnowsComesFromSomeSdlKey) {
    std::set<engine::Key> reached;
    for (SDL_Keycode c = 0; c < 128; ++c)
        if (auto k = app::KeyFromSdl(c)) reached.insert(*k);
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
        if (auto k = app::KeyFromSdl(SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(sc))))
            reached.insert(*k);
    for (int k = 0; k < static_cast<int>(engine::Key::Unknown); ++k)
        EXPECT_TRUE(reached.count(static_cast<engine::Key>(k)))
            << engine::KeyName(static_cast<engine::Key>(k));
    EXPECT_FALSE(reached.count(engine::Key::Unknown));
    // Android's Back is the Escape key to the game.
    EXPECT_EQ(app::KeyFromSdl(SDLK_AC_BACK), engine::Key::Escape);
    EXPECT_EQ(app::KeyFromSdl(SDLK_ESCAPE), engine::Key::Escape);
    EXPECT_EQ(app::KeyFromSdl(SDLK_F11), std::nullopt);  // the window's own key
}

TEST(SdlBackend, EveryMouseButtonAndControllerPartTheGameKnowsComesFromSdl) {
    std::set<engine::MouseButton> mouse;
    for (int b = 0; b < 256; ++b)
        if (auto m = app::MouseButtonFromSdl(static_cast<Uint8>(b))) mouse.insert(*m);
    EXPECT_EQ(mouse.size(), static_cast<size_t>(engine::MouseButton::Unknown));

    std::set<engine::PadButton> buttons;
    for (int b = 0; b < 256; ++b) buttons.insert(app::PadButtonFromSdl(static_cast<Uint8>(b)));
    for (int b = 0; b <= static_cast<int>(engine::PadButton::Unknown); ++b)
        EXPECT_TRUE(buttons.count(static_cast<engine::PadButton>(b))) << b;

    std::set<engine::PadAxis> axes;
    for (int a = 0; a < 256; ++a) axes.insert(app::PadAxisFromSdl(static_cast<Uint8>(a)));
    for (int a = 0; a <= static_cast<int>(engine::PadAxis::Unknown); ++a)
        EXPECT_TRUE(axes.count(static_cast<engine::PadAxis>(a))) << a;
}

}  // namespace
