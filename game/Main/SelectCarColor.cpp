/*
 * Holds a colour choice as pending until OK. OnEnable loads the stored colour into selectColorTmp,
 * a colour button changes only that value and the preview, and ClickOkButton stores it. Where OK
 * leads depends on prevSourceOption, which the panels before this one share through DataManager.
 */
#include "game/Main/SelectCarColor.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/StartSetup.h"

namespace game {

// Ten null sprites from the start, so the range checks against carBody.size() accept 0 to 9.
SelectCarColor::SelectCarColor() : carBody(kColorCount) {}

void SelectCarColor::OnEnable() {
    selectColorTmp = DataManager::Instance()->GetCarcColor();
    // The stored colour comes from the preference file: one outside the list shows (and keeps)
    // the first colour rather than indexing past the sprites.
    if (selectColorTmp < 0 || selectColorTmp >= static_cast<int>(carBody.size())) {
        engine::Log::Warning("car_color holds " + std::to_string(selectColorTmp) + ", not a colour 0 to " +
                             std::to_string(carBody.size() - 1) + "; colour 0 is shown");
        selectColorTmp = 0;
    }
    ShowBody(selectColorTmp);
}

// Does not check k; both callers make sure it lies within carBody first.
void SelectCarColor::ShowBody(int k) {
    if (!carBoxBodyObject) return;
    if (auto* image = carBoxBodyObject->GetComponent<engine::Image>())
        image->sprite = carBody[static_cast<size_t>(k)];
}

void SelectCarColor::ClickCarColorButton(int k) {
    if (k < 0 || k >= static_cast<int>(carBody.size())) return;
    ShowBody(k);
    selectColorTmp = k;
}

void SelectCarColor::ClickOkButton() {
    if (checkAudio) checkAudio->Play();
    DataManager::Instance()->SetCarColor(selectColorTmp);
    if (settingCarColorObject) settingCarColorObject->SetActive(false);
    // Opened from the options, the panel returns there and leaves the first-start flag alone.
    if (DataManager::Instance()->prevSourceOption != "start") {
        if (optionMenuObject) optionMenuObject->SetActive(true);
        return;
    }
    // The first-run choices end here: with "false" stored, StartSetup::Start goes to the main menu
    // instead of the language panel.
    DataManager::Instance()->SetFirstStart("false");
    if (startSetupObject) {
        if (auto* setup = startSetupObject->GetComponent<StartSetup>()) setup->SetMainBackground("main");
    }
    if (mainMenuObject) mainMenuObject->SetActive(true);
}

}  // namespace game
