#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

// The language panel: 28 language buttons, and a box that shows the tapped language's image and
// asks for OK or cancel. A tap stores the language at once; OK reloads the menu's texts in it
// and goes on to the next first-run choice, or back to the options.
class SelectLanguage : public engine::Component {
public:
    engine::SceneObject* selectLanguageObject = nullptr;
    engine::SceneObject* languageButtonsObject = nullptr;
    engine::SceneObject* languageCheckBoxObject = nullptr;
    engine::SceneObject* languageCheckShowObject = nullptr;
    engine::SceneObject* selectCarColorObject = nullptr;
    engine::SceneObject* optionMenuObject = nullptr;
    engine::SceneObject* mainSetupObject = nullptr;
    engine::AudioSource* checkAudio = nullptr;
    std::vector<engine::SpritePtr> languageImage;

    void OnEnable() override;

    // Button k chooses the language of index k of the language table.
    void ClickLanguage(int k);
    void ClickLanguage_0() { ClickLanguage(0); }
    void ClickLanguage_1() { ClickLanguage(1); }
    void ClickLanguage_2() { ClickLanguage(2); }
    void ClickLanguage_3() { ClickLanguage(3); }
    void ClickLanguage_4() { ClickLanguage(4); }
    void ClickLanguage_5() { ClickLanguage(5); }
    void ClickLanguage_6() { ClickLanguage(6); }
    void ClickLanguage_7() { ClickLanguage(7); }
    void ClickLanguage_8() { ClickLanguage(8); }
    void ClickLanguage_9() { ClickLanguage(9); }
    void ClickLanguage_10() { ClickLanguage(10); }
    void ClickLanguage_11() { ClickLanguage(11); }
    void ClickLanguage_12() { ClickLanguage(12); }
    void ClickLanguage_13() { ClickLanguage(13); }
    void ClickLanguage_14() { ClickLanguage(14); }
    void ClickLanguage_15() { ClickLanguage(15); }
    void ClickLanguage_16() { ClickLanguage(16); }
    void ClickLanguage_17() { ClickLanguage(17); }
    void ClickLanguage_18() { ClickLanguage(18); }
    void ClickLanguage_19() { ClickLanguage(19); }
    void ClickLanguage_20() { ClickLanguage(20); }
    void ClickLanguage_21() { ClickLanguage(21); }
    void ClickLanguage_22() { ClickLanguage(22); }
    void ClickLanguage_23() { ClickLanguage(23); }
    void ClickLanguage_24() { ClickLanguage(24); }
    void ClickLanguage_25() { ClickLanguage(25); }
    void ClickLanguage_26() { ClickLanguage(26); }
    void ClickLanguage_27() { ClickLanguage(27); }

    void ClickLanguageOk();
    void ClickLanguageCancle();
    void SetLanguage();

    int pendingIndex() const { return languageIndex; }

private:
    void CheckLanguage();

    int languageIndex = 0;
    std::string languageTmp;
};

}  // namespace game
