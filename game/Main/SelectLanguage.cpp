/*
 * Leads from a tapped language to a confirmation and then to the next panel. ClickLanguage records
 * the name and index, and CheckLanguage swaps the button grid for the box showing that language's
 * image. Cancel swaps them back; OK has StartSetup reload the menu texts and opens the panel that
 * prevSourceOption calls for.
 */
#include "game/Main/SelectLanguage.h"

#include <cassert>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/LanguageTable.h"
#include "game/Main/StartSetup.h"

namespace game {

void SelectLanguage::OnEnable() {
    if (DataManager::Instance()->GetFirstStart() == "true")
        DataManager::Instance()->prevSourceOption = "start";
    // CheckLanguage hid the buttons and OK does not bring them back, so a reopened panel needs
    // this.
    if (languageButtonsObject) languageButtonsObject->SetActive(true);
}

void SelectLanguage::ClickLanguage(int k) {
    // The numbered handlers pass 0 to 27, matching the 28 names; a new button needs a new table
    // entry.
    assert(k >= 0 && k < static_cast<int>(kLanguageNames.size()) && "a language button beyond the table");
    const std::string name(kLanguageNames[static_cast<size_t>(k)]);
    DataManager::Instance()->SetLanguage(name);
    languageTmp = name;
    languageIndex = k;
    CheckLanguage();
}

void SelectLanguage::CheckLanguage() {
    if (languageCheckShowObject) {
        if (auto* image = languageCheckShowObject->GetComponent<engine::Image>()) {
            const auto k = static_cast<size_t>(languageIndex);
            // An index without an image clears the sprite, so the box does not go on showing the
            // language tapped before.
            image->sprite = k < languageImage.size() ? languageImage[k] : nullptr;
        }
    }
    if (languageButtonsObject) languageButtonsObject->SetActive(false);
    if (languageCheckBoxObject) languageCheckBoxObject->SetActive(true);
}

void SelectLanguage::ClickLanguageCancle() {
    if (languageCheckBoxObject) languageCheckBoxObject->SetActive(false);
    if (languageButtonsObject) languageButtonsObject->SetActive(true);
}

void SelectLanguage::ClickLanguageOk() {
    if (checkAudio) checkAudio->Play();
    if (languageCheckBoxObject) languageCheckBoxObject->SetActive(false);
    if (selectLanguageObject) selectLanguageObject->SetActive(false);
    DataManager::Instance()->SetLanguage(languageTmp);
    // Has to follow the store above, because StartSetup takes the language from DataManager when
    // it loads the texts.
    SetLanguage();
    engine::SceneObject* next =
        DataManager::Instance()->prevSourceOption == "start" ? selectCarColorObject : optionMenuObject;
    if (next) next->SetActive(true);
}

void SelectLanguage::SetLanguage() {
    if (!mainSetupObject) return;
    if (auto* setup = mainSetupObject->GetComponent<StartSetup>()) setup->SetSubtitleMainMenu();
}

}  // namespace game
