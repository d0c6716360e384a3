#include "game/scenes/KeyLegendPanel.h"

#include <initializer_list>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/FontLists.h"
#include "game/Main/GameTexts.h"
#include "game/Main/LanguageTable.h"
#include "game/StageGame/CarMotion/KeyLegend.h"
#include "game/scenes/SceneBuild.h"

namespace game {

engine::SceneObject& AddKeyLegend(engine::Scene& scene, engine::SceneObject& canvas, const TargetGuide* guide) {
    const float k = engine::Canvas::ScreenSize().y / 1080.0f;
    // On the pedals' side, above them and below the countdown: clear of the lever, the home
    // button, the pop-up arrow at the top and the hold countdown, whichever side the wheel is on.
    const bool wheelLeft = DataManager::Instance()->GetSteeringWheelPosition() != "right";
    const float side = wheelLeft ? 1.0f : 0.0f;
    engine::SceneObject& legend = CreateUi(
        scene, "KeyLegend", canvas,
        {{side, 0.62f}, {side, 0.62f}, {(wheelLeft ? -24 : 24) * k, 0}, {720 * k, 280 * k}, {side, 1}});
    AddImage(legend, nullptr, engine::Color::RGBA8(16, 20, 28, 180)).raycastTarget = false;

    engine::SceneObject& title =
        CreateUi(scene, "KeyLegendTitle", legend, {{0, 1}, {1, 1}, {0, -30 * k}, {-40 * k, 44 * k}});
    engine::TextLabel& titleLabel = AddLabel(title, GameText("keys_title"), static_cast<int>(32 * k),
                                             engine::Color::RGBA8(255, 214, 102));
    // The player's script and direction: the lines start at the side the language reads from.
    const int fontIndex = DataManager::Instance()->GetFontIndex();
    const bool rtl = fontIndex == kRightToLeftFontIndex;
    const engine::TextAlign start = rtl ? engine::TextAlign::Right : engine::TextAlign::Left;
    // English standing in for a text the language lacks keeps its own font and direction.
    titleLabel.font = GameTextFontFor("keys_title");
    titleLabel.rtl = GameTextRightToLeft("keys_title");
    titleLabel.alignment = start;

    bool bodyRtl = rtl;
    auto list = [&bodyRtl](std::initializer_list<const char*> keys) {
        std::string lines;
        for (const char* key : keys) {
            if (!lines.empty()) lines += '\n';
            lines += GameText(key);
            bodyRtl = bodyRtl && GameTextRightToLeft(key);
        }
        return lines;
    };
    const std::string lines =
        list({"keys_accelerator", "keys_brake", "keys_steering", "keys_gear", "keys_back", "keys_toggle"});
    // After a crash the car and its controls are off, and so is Escape: only the list's own key
    // is left.
    const std::string afterCrash = list({"keys_toggle"});
    engine::SceneObject& body =
        CreateUi(scene, "KeyLegendText", legend, {{0, 0}, {1, 1}, {0, -26 * k}, {-40 * k, -72 * k}});
    engine::TextLabel& bodyLabel = AddLabel(body, lines, static_cast<int>(24 * k));
    bodyLabel.font = LabelFontFor(fontIndex);
    bodyLabel.rtl = bodyRtl;
    bodyLabel.alignment = start;
    bodyLabel.verticalAlignment = engine::TextVAlign::Top;
    bodyLabel.autoSize = true;
    bodyLabel.minFontSize = static_cast<int>(14 * k);

    engine::SceneObject& toggle = scene.CreateObject("KeyLegendToggle");
    auto& keys = toggle.AddComponent<KeyLegend>();
    keys.keyLegendObject = &legend;
    keys.keysTitleObject = &title;
    keys.keysLabel = &bodyLabel;
    keys.drivingKeys = lines;
    keys.foldedKeys = afterCrash;
    keys.afterCrashKeys = afterCrash;
    const engine::Vec2 anchor{side, 0.62f}, pivot{side, 1};
    const engine::Vec2 inset{wheelLeft ? -24.0f : 24.0f, 0};
    keys.drivingLook = {anchor, pivot, inset, {720, 280}, {0, -26}, {-40, -72}, true};
    keys.afterCrashLook = {anchor, pivot, inset, {720, 130}, {0, -26}, {-40, -72}, true};
    // Folded: one line along the top edge above the home button, beyond the road ahead.
    keys.foldedLook = {{side, 1}, {side, 1}, {inset.x, -6}, {600, 50}, {0, 0}, {-32, -8}, false};
    // Or the same at the top of the wheel's side, above the lever, while the target is under it.
    keys.foldedAsideLook = {{1 - side, 1}, {1 - side, 1}, {-inset.x, -6}, {600, 50}, {0, 0}, {-32, -8}, false};
    keys.targetGuide = guide;
    return legend;
}

}  // namespace game
