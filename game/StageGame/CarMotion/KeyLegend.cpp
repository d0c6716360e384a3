#include "game/StageGame/CarMotion/KeyLegend.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"

namespace game {

void KeyLegend::Start() {
    desktop_ = engine::Platform::Current().kind() == engine::PlatformKind::Other;
    DataManager* dm = DataManager::Instance();
    const std::string stored = dm->GetKeyLegend();
    if (!desktop_) {
        Show(false);
    } else if (stored.empty()) {
        // The first drive: shown now, and from then on as the player leaves it.
        Show(true);
        dm->SetKeyLegend("false");
    } else {
        Show(stored == "true");
    }
}

void KeyLegend::Update() {
    if (!desktop_ || !keyLegendObject) return;
    ListKeysFor(DataManager::Instance()->isGameOver);
    const engine::Engine* eng = engine::Engine::TryCurrent();
    const engine::Input* input = eng ? eng->GetService<engine::Input>() : nullptr;
    if (!input || !(input->GetKeyDown(engine::Key::H) || input->GetKeyDown(engine::Key::F1))) return;
    const bool shown = !keyLegendObject->activeSelf();
    Show(shown);
    DataManager::Instance()->SetKeyLegend(shown ? "true" : "false");
}

void KeyLegend::ListKeysFor(bool gameOver) {
    if (listedFor_ == static_cast<int>(gameOver)) return;
    listedFor_ = static_cast<int>(gameOver);
    if (keysLabel) keysLabel->text = gameOver ? afterCrashKeys : drivingKeys;
    auto* rect = keyLegendObject->GetComponent<engine::RectTransform>();
    const engine::Vec2 size = (gameOver ? afterCrashSize : drivingSize) * (engine::Canvas::ScreenSize().y / 1080.0f);
    if (rect && size.x > 0 && size.y > 0) rect->SetSizeDelta(size);
}

void KeyLegend::Show(bool shown) {
    if (keyLegendObject) keyLegendObject->SetActive(shown);
}

}  // namespace game
