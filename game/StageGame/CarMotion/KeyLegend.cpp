/*
 * Each frame this picks the text, place and visibility of the on-screen key list. Start sets the
 * visibility from the stored choice; Update then works out which state applies, passes it to
 * ListKeys for text and layout, and reads the toggle keys last. Show combines the player's choice
 * in shown_ with tucked_, so a tab hidden for lack of room leaves that choice as it was.
 */
#include "game/StageGame/CarMotion/KeyLegend.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"
#include "game/StageGame/TargetGuide.h"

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
        // Show stores nothing, so this makes the next start hidden unless the player presses the
        // key before then.
        dm->SetKeyLegend("false");
    } else {
        Show(stored == "true");
    }
}

namespace {

// Scales a look to screen pixels and steps back from its pivot to the rectangle's origin. On a
// 3840 by 2160 screen k is 2: anchor and pivot (1, 1), position (-20, -20) and size 300 by 40 put
// the pivot at (3800, 2120) and the origin at (3200, 2040).
engine::Rect ScreenRectOf(const KeyLegend::Look& look, engine::Vec2 screen) {
    const float k = screen.y / 1080.0f;
    const engine::Vec2 size = look.size * k;
    const engine::Vec2 pivotAt{look.anchor.x * screen.x + look.position.x * k,
                               look.anchor.y * screen.y + look.position.y * k};
    return {pivotAt.x - look.pivot.x * size.x, pivotAt.y - look.pivot.y * size.y, size.x, size.y};
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

const KeyLegend::Look& KeyLegend::LookOf(Listed listed) const {
    switch (listed) {
        case Listed::AfterCrash: return afterCrashLook;
        case Listed::Folded: return foldedLook;
        case Listed::FoldedAside: return foldedAsideLook;
        default: return drivingLook;
    }
}

KeyLegend::Listed KeyLegend::FoldedPlace() const {
    engine::Rect target;
    if (!targetGuide || !targetGuide->NextTargetOnScreen(&target)) return Listed::Folded;
    const engine::Vec2 screen = engine::Canvas::ScreenSize();
    // The margin scales with the screen, 16 pixels at a height of 1440, and widens the target on
    // all four sides.
    const float gap = 12 * screen.y / 1080.0f;
    target = {target.x - gap, target.y - gap, target.width + 2 * gap, target.height + 2 * gap};
    // Where it stands now first, so that it does not hop between the corners.
    const Listed first = listed_ == Listed::FoldedAside ? Listed::FoldedAside : Listed::Folded;
    const Listed second = first == Listed::Folded ? Listed::FoldedAside : Listed::Folded;
    for (const Listed place : {first, second}) {
        if (!Overlap(ScreenRectOf(LookOf(place), screen), target)) return place;
    }
    return Listed::None;
}

void KeyLegend::Update() {
    if (!desktop_ || !keyLegendObject) return;
    const DataManager* dm = DataManager::Instance();
    const bool shown = shown_;
    // Time at a standstill or with the list hidden does not count towards folding.
    if (shown && !folded_ && !dm->isGameOver && dm->speed != 0) {
        movedSec_ += engine::Time::deltaTime();
        if (movedSec_ >= kFoldAfterSec) folded_ = true;
    }
    Listed listed = dm->isGameOver ? Listed::AfterCrash : folded_ ? FoldedPlace() : Listed::Driving;
    const bool tucked = listed == Listed::None;
    // Keeping the last place means FoldedPlace tries that same corner first in the next frame.
    if (tucked) listed = listed_;
    if (tucked != tucked_) {
        // Must be set before Show, which reads it.
        tucked_ = tucked;
        Show(shown_);
    }
    ListKeys(listed);
    const engine::Engine* eng = engine::Engine::TryCurrent();
    const engine::Input* input = eng ? eng->GetService<engine::Input>() : nullptr;
    if (!input || !(input->GetKeyDown(engine::Key::H) || input->GetKeyDown(engine::Key::F1))) return;
    if (shown && folded_ && !dm->isGameOver) {
        // The tab opens into the whole list, which then stays open until the key hides it.
        folded_ = false;
        // A float this large absorbs a frame's time: near 1e9 its steps are 64, so adding 0.016
        // changes nothing and kFoldAfterSec is not reached again.
        movedSec_ = -1e9f;
        ListKeys(Listed::Driving);
        DataManager::Instance()->SetKeyLegend("true");
        return;
    }
    // Here shown still holds the state before the press, so both lines use its opposite.
    Show(!shown);
    DataManager::Instance()->SetKeyLegend(!shown ? "true" : "false");
}

void KeyLegend::ListKeys(Listed listed) {
    const float k = engine::Canvas::ScreenSize().y / 1080.0f;
    // A resized window changes k, which forces a new layout even when the state is the same.
    if (listed == Listed::None || (listed_ == listed && k == laidOutFor_)) return;
    listed_ = listed;
    laidOutFor_ = k;
    const Look& look = LookOf(listed);
    if (keysLabel) {
        keysLabel->text = listed == Listed::AfterCrash                                   ? afterCrashKeys
                          : listed == Listed::Folded || listed == Listed::FoldedAside ? foldedKeys
                                                                                      : drivingKeys;
        if (auto* text = keysLabel->sceneObject().GetComponent<engine::RectTransform>()) {
            text->SetAnchoredPosition(look.textPosition * k);
            text->SetSizeDelta(look.textSizeDelta * k);
        }
    }
    if (keysTitleObject) keysTitleObject->SetActive(look.title);
    // Needs keyLegendObject to be set; Update returns early when it is null.
    auto* rect = keyLegendObject->GetComponent<engine::RectTransform>();
    if (rect && look.size.x > 0 && look.size.y > 0) {
        rect->SetAnchors(look.anchor, look.anchor);
        rect->SetPivot(look.pivot);
        rect->SetAnchoredPosition(look.position * k);
        rect->SetSizeDelta(look.size * k);
        rect->SyncTree();
    }
}

void KeyLegend::Show(bool shown) {
    shown_ = shown;
    if (keyLegendObject) keyLegendObject->SetActive(shown && !tucked_);
}

}  // namespace game
