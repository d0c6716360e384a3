/*
 * Switches between the options menu and the learning aids panel and keeps the check boxes in step
 * with the settings. A toggle writes the setting first and then redraws the boxes from it, so the
 * panel holds no state of its own.
 */
#include "game/Learning/LearningAidsMenu.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

namespace game {

void LearningAidsMenu::OnEnable() {
    ShowBoxes();
}

void LearningAidsMenu::ClickLearningAids() {
    if (optionMenuObject) optionMenuObject->SetActive(false);
    if (learningAidsObject) learningAidsObject->SetActive(true);
}

void LearningAidsMenu::ClickLearningAidsOk() {
    if (learningAidsObject) learningAidsObject->SetActive(false);
    if (optionMenuObject) optionMenuObject->SetActive(true);
}

void LearningAidsMenu::Toggle(LearningSettings::Aid aid) {
    // Without a settings service nothing is stored, and the boxes keep showing the defaults.
    if (LearningSettings* settings = LearningSettings::Current()) settings->Set(aid, !settings->Get(aid));
    ShowBoxes();
}

void LearningAidsMenu::ShowBoxes() {
    for (int i = 0; i < LearningSettings::kAidCount; ++i) {
        engine::SceneObject* box = checkBoxObjects[static_cast<size_t>(i)];
        if (!box) continue;
        if (auto* image = box->GetComponent<engine::Image>())
            image->sprite =
                LearningSettings::IsOn(static_cast<LearningSettings::Aid>(i)) ? checkOnImage : checkOffImage;
    }
}

}  // namespace game
