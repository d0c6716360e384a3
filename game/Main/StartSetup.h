#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/render/Renderer.h"

namespace engine {
class SceneObject;
}

namespace game {

// Sets up the main-menu scene on its first frame: lays out the title and the menu buttons for the
// platform and the screen's shape, fills every label of the scene from the main-menu content file
// in the chosen language, picks the background, and opens either the main menu or, on a first
// run, the first-run choices.
class StartSetup : public engine::Component {
public:
    static constexpr const char* dialogueMenuPath = "Subtitle/Cotents/ContentsMainMenu";
    static constexpr const char* dialogueMenuPrefix = "contents_mainmenu_";
    static constexpr int mainTitleTextIndex = 2;
    static constexpr int mainStartMenuTextIndex = 3;
    static constexpr int mainOptionMenuTextIndex = 4;
    static constexpr int mainExitMenuTextIndex = 5;
    static constexpr int optionOkTextIndex = 6;
    static constexpr int carColorOkTextIndex = 6;
    static constexpr int creditOkTextIndex = 6;
    static constexpr int optionLanguageTextIndex = 7;
    static constexpr int optionCarColorTextIndex = 8;
    static constexpr int optionSoundOnTextIndex = 9;
    static constexpr int optionSoundOffTextIndex = 10;
    static constexpr int optionSWLeftTextIndex = 11;
    static constexpr int optionSWRightTextIndex = 12;
    static constexpr int creditContentsTextObIndex = 13;
    static constexpr int loadingTextIndex = 14;
    static constexpr size_t kLineCount = 15;

    StartSetup();

    std::array<engine::FontSpec, 28> fonts;
    std::array<engine::FontSpec, 1> fontsTMP;
    engine::SceneObject* mainBackGroundObject = nullptr;
    engine::SceneObject* optionBackGroundObject = nullptr;
    engine::SceneObject* mainMenuObject = nullptr;
    engine::SceneObject* selectLanguageObject = nullptr;
    engine::SceneObject* startMenuButtonObject = nullptr;
    engine::SceneObject* optionMenuButtonObject = nullptr;
    engine::SceneObject* creditMenuButtonObject = nullptr;
    engine::SceneObject* exitMenuButtonObject = nullptr;
    engine::SceneObject* mainTitleTextObject = nullptr;
    engine::SceneObject* startMenuButtonTextObject = nullptr;
    engine::SceneObject* optionMenuButtonTextObject = nullptr;
    engine::SceneObject* exitMenuButtonTextObject = nullptr;
    engine::SceneObject* optionLanguageTextObject = nullptr;
    engine::SceneObject* optionCarColorTextObject = nullptr;
    engine::SceneObject* optionSoundOnTextObject = nullptr;
    engine::SceneObject* optionSoundOffTextObject = nullptr;
    engine::SceneObject* optionSWLeftTextObject = nullptr;
    engine::SceneObject* optionSWRightTextObject = nullptr;
    engine::SceneObject* optionOkTextObject = nullptr;
    engine::SceneObject* creditTextObject = nullptr;
    engine::SceneObject* creditTextTMPObject = nullptr;
    engine::SceneObject* creditOkTextObject = nullptr;
    engine::SceneObject* carColorOkTextObject = nullptr;

    void Start() override;
    // Lays the menu out again when the window has been resized.
    void Update() override;

    void SetMainMenuButton();
    void SetSubtitleMainMenu();
    void SetMainMenuText();
    void SetMainBackground(const std::string& pos);

    // The lines as last read (tests and state dumps).
    const std::vector<std::string>& lines() const { return diaLogueMenu; }

private:
    using Pair = std::array<float, 2>;

    void SetMainButtonsWithResolution();
    void SetLabel(engine::SceneObject* label, int index, int fontIndex);

    std::vector<std::string> diaLogueMenu;
    // Lines from this index on are English standing in for the player's language.
    size_t ownLines = 0;
    Pair mainTitleAnchorYMix, mainTitleAnchorYMax;
    static constexpr float kMenuButtonAnchorXmin = 0.4f;
    static constexpr float kMenuButtonAnchorXmax = 0.6f;
    float menuButtonAnchorXmin = kMenuButtonAnchorXmin;
    float menuButtonAnchorXmax = kMenuButtonAnchorXmax;
    Pair startButtonAnchorYMix, startButtonAnchorYMax;
    Pair optionButtonAnchorYMin, optionButtonAnchorYMax;
    Pair creditButtonAnchorYMix, creditButtonAnchorYMax;
    Pair exitButtonAnchorYMin, exitButtonAnchorYMax;
    engine::Vec2 laidOutFor_{-1, -1};
};

}  // namespace game
