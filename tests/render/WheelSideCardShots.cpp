// The first run's wheel-side cards, as a new player sees them: each card draws the driving screen
// as it lays itself out for that side, the gear lever above the wheel in the wheel's corner.
#include <algorithm>
#include <filesystem>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tests/scenarios/AdsFixture.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

// The lever's white knob, in the card's own units (600 x 420, y down), found in a screenshot.
struct Knob {
    bool found = false;
    float x = 0, y = 0;
};

struct WheelSideCards : scenario::Session {
    Knob KnobOn(const scenario::Picture& shot, const std::string& card) {
        // The card keeps its shape inside the button's rectangle, centred.
        const engine::Rect r = Comp<engine::RectTransform>(card).screenRect();
        const float scale = std::min(r.width / 600.0f, r.height / 420.0f);
        const float left = r.x + (r.width - 600 * scale) / 2, bottom = r.y + (r.height - 420 * scale) / 2;
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = static_cast<int>(bottom); y < static_cast<int>(bottom + 420 * scale); ++y) {
            for (int x = static_cast<int>(left); x < static_cast<int>(left + 600 * scale); ++x) {
                if (!scenario::Picture::Near(shot.At(x, y), engine::Color::RGBA8(244, 246, 248), 6)) continue;
                sx += x;
                sy += y;
                ++n;
            }
        }
        if (n < 20) return {};
        return {true, static_cast<float>((sx / n - left) / scale),
                static_cast<float>(420 - (sy / n - bottom) / scale)};
    }
};

TEST_F(WheelSideCards, LeverStandsAboveTheWheelOnItsSide) {
    Launch("MainMenu", "free_parking", {1920, 1080});
    Frames(2);
    Comp<engine::Button>("Canvas/SelectLanguage/LanguageButtons/ClickLanguage_0").Click();
    Frames(1);
    Comp<engine::Button>("Canvas/SelectLanguage/LanguageCheckBox/ClickLanguageOk").Click();
    Frames(2);
    std::filesystem::create_directories(DS_SCREENSHOT_DIR);
    const std::string path = std::string(DS_SCREENSHOT_DIR) + "/wheel_side_cards.png";
    ASSERT_TRUE(game->SaveScreenshot(path));
    scenario::Picture shot(path);
    ASSERT_TRUE(shot.ok());
    const Knob left = KnobOn(shot, "Canvas/SelectFirstSteeringWheelPosition/SetSteeringWheelPositionLeft");
    const Knob right = KnobOn(shot, "Canvas/SelectFirstSteeringWheelPosition/SetSteeringWheelPositionRight");
    ASSERT_TRUE(left.found);
    ASSERT_TRUE(right.found);
    // The driving screen: lever 350 px in from the wheel's side of 2636, 740 px up of 1080.
    EXPECT_LT(left.x, 200) << "the lever stands in the wheel's corner";
    EXPECT_GT(right.x, 400);
    EXPECT_LT(left.y, 210) << "and above the wheel, in the card's upper half";
    EXPECT_LT(right.y, 210);
}

}  // namespace
