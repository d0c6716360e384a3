/*
 * Fills in and shows a hint box in Start, then adds up frame time in Update until it hides the box
 * for good.
 */
#include "game/Video/LectureTapHint.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/FontLists.h"
#include "game/Main/GameTexts.h"

namespace game {

void LectureTapHint::Start() {
    if (!hintObject) return;
    if (auto* label = labelObject ? labelObject->GetComponent<engine::TextLabel>() : nullptr) {
        label->text = GameText("lecture_tap_hint");
        // Without a DataManager the label falls back to font index 0.
        const int fontIndex = DataManager::Instance() ? DataManager::Instance()->GetFontIndex() : 0;
        label->font = LabelFontFor(fontIndex);
        label->rtl = fontIndex == 6;
    }
    hintObject->SetActive(true);
}

void LectureTapHint::Update() {
    // Once done_ is set the hint stays away, even if the panel closes again within the five
    // seconds.
    if (done_ || !hintObject) return;
    shownSec_ += engine::Time::deltaTime();
    if (shownSec_ >= kShowSec || (panelObject && panelObject->activeSelf())) {
        hintObject->SetActive(false);
        done_ = true;
    }
}

}  // namespace game
