/*
 * Prepares the menu scene: places the title and buttons, loads the texts in the player's language
 * and decides which panel opens first. Start does these in turn; afterwards Update repeats the
 * layout when the screen size changes, and SetSubtitleMainMenu can be called again after a change
 * of language. Loaded lines arrive in a callback that fills diaLogueMenu and ownLines, from which
 * SetMainMenuText sets the labels. The other panels call SetMainBackground to switch backgrounds.
 */
#include "game/Main/StartSetup.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/ContentFile.h"
#include "game/Main/LanguageTable.h"

namespace game {
namespace {

void SetAnchors(engine::SceneObject* o, float xMin, float yMin, float xMax, float yMax) {
    if (!o) return;
    if (auto* rt = o->GetComponent<engine::RectTransform>()) rt->SetAnchors({xMin, yMin}, {xMax, yMax});
}

void SetActiveIfSet(engine::SceneObject* o, bool active) {
    if (o) o->SetActive(active);
}

}  // namespace

// In each pair the first value is for the menu with an exit button, the second for the menu
// without. The second set sits lower, the title by 0.06 and the buttons by 0.08, and both keep a
// gap of 0.03 between buttons: start begins at 0.55 where options end at 0.52, or at 0.47 where
// they end at 0.44.
StartSetup::StartSetup()
    : mainTitleAnchorYMix{0.70f, 0.64f},
      mainTitleAnchorYMax{0.90f, 0.84f},
      startButtonAnchorYMix{0.55f, 0.47f},
      startButtonAnchorYMax{0.67f, 0.59f},
      optionButtonAnchorYMin{0.40f, 0.32f},
      optionButtonAnchorYMax{0.52f, 0.44f},
      creditButtonAnchorYMix{0.25f, 0.17f},
      creditButtonAnchorYMax{0.37f, 0.29f},
      exitButtonAnchorYMin{0.10f, 0.10f},
      exitButtonAnchorYMax{0.22f, 0.22f} {}

void StartSetup::Start() {
    SetMainMenuButton();
    SetSubtitleMainMenu();
    if (DataManager::Instance()->GetFirstStart() == "true") {
        // Tells the language and car-colour panels to lead on through the first-run choices
        // instead of back to the options.
        DataManager::Instance()->prevSourceOption = "start";
        SetMainBackground("option");
        SetActiveIfSet(selectLanguageObject, true);
    } else {
        SetMainBackground("main");
        SetActiveIfSet(mainMenuObject, true);
    }
}

void StartSetup::SetMainMenuButton() {
    // Comes first because it sets the left and right anchors that the button rows below use.
    SetMainButtonsWithResolution();
    // Row 1 is the layout without an exit button; only Android switches to row 0 and shows that
    // button.
    int row = 1;
    if (engine::Platform::Current().kind() == engine::PlatformKind::Android) {
        row = 0;
        SetActiveIfSet(exitMenuButtonObject, true);
    } else {
        SetActiveIfSet(exitMenuButtonObject, false);
    }
    SetAnchors(mainTitleTextObject, 0, mainTitleAnchorYMix[row], 1, mainTitleAnchorYMax[row]);
    SetAnchors(startMenuButtonObject, menuButtonAnchorXmin, startButtonAnchorYMix[row], menuButtonAnchorXmax,
               startButtonAnchorYMax[row]);
    SetAnchors(optionMenuButtonObject, menuButtonAnchorXmin, optionButtonAnchorYMin[row],
               menuButtonAnchorXmax, optionButtonAnchorYMax[row]);
    SetAnchors(creditMenuButtonObject, menuButtonAnchorXmin, creditButtonAnchorYMix[row],
               menuButtonAnchorXmax, creditButtonAnchorYMax[row]);
    SetAnchors(exitMenuButtonObject, menuButtonAnchorXmin, exitButtonAnchorYMin[row], menuButtonAnchorXmax,
               exitButtonAnchorYMax[row]);
}

// From the column's own width each time, so that laying the menu out again for a resized
// window widens it once, or not at all, as the new shape asks.
void StartSetup::SetMainButtonsWithResolution() {
    const engine::Vec2 screen = engine::Canvas::ScreenSize();
    // Remembered so that Update can tell when the layout no longer fits the screen.
    laidOutFor_ = screen;
    menuButtonAnchorXmin = kMenuButtonAnchorXmin;
    menuButtonAnchorXmax = kMenuButtonAnchorXmax;
    // A 1920 by 1080 screen has a ratio of 1.78, so the column gains 0.03 on each side; 2400 by
    // 1080 gives 2.22 and keeps the plain width.
    if (screen.x / screen.y < 2.0f) {
        menuButtonAnchorXmin -= 0.03f;
        menuButtonAnchorXmax += 0.03f;
    }
}

// Compares sizes each time but lays out only on a change, since SetMainMenuButton records the new
// size.
void StartSetup::Update() {
    const engine::Vec2 screen = engine::Canvas::ScreenSize();
    if (screen.x != laidOutFor_.x || screen.y != laidOutFor_.y) SetMainMenuButton();
}

void StartSetup::SetSubtitleMainMenu() {
    const std::string language = DataManager::Instance()->GetLanguage();
    ContentFile::LoadWithOwn(*this, {dialogueMenuPath, dialogueMenuPrefix}, language, kLineCount,
                             [this](ContentFile::Lines lines, size_t own) {
                                 // Both members must be set before SetMainMenuText, which reads
                                 // the lines and uses ownLines to tell the language's own credits
                                 // from English ones.
                                 diaLogueMenu = std::move(lines);
                                 ownLines = own;
                                 SetMainMenuText();
                             });
}

// A line the file (and the English one) lacks leaves the label with the text it has.
void StartSetup::SetLabel(engine::SceneObject* label, int index, int fontIndex) {
    if (!label) return;
    auto* text = label->GetComponent<engine::TextLabel>();
    if (!text) return;
    // The font changes even when the line is missing. Only the line index is checked, so fontIndex
    // must be a valid place in fonts.
    text->font = fonts[static_cast<size_t>(fontIndex)];
    if (static_cast<size_t>(index) < diaLogueMenu.size())
        text->text = diaLogueMenu[static_cast<size_t>(index)];
}

void StartSetup::SetMainMenuText() {
    const int fontIndex = DataManager::Instance()->GetFontIndex();
    SetLabel(mainTitleTextObject, mainTitleTextIndex, fontIndex);
    SetLabel(startMenuButtonTextObject, mainStartMenuTextIndex, fontIndex);
    SetLabel(optionMenuButtonTextObject, mainOptionMenuTextIndex, fontIndex);
    SetLabel(exitMenuButtonTextObject, mainExitMenuTextIndex, fontIndex);
    SetLabel(optionLanguageTextObject, optionLanguageTextIndex, fontIndex);
    SetLabel(optionCarColorTextObject, optionCarColorTextIndex, fontIndex);
    SetLabel(optionOkTextObject, optionOkTextIndex, fontIndex);
    SetLabel(optionSoundOnTextObject, optionSoundOnTextIndex, fontIndex);
    SetLabel(optionSoundOffTextObject, optionSoundOffTextIndex, fontIndex);
    SetLabel(optionSWLeftTextObject, optionSWLeftTextIndex, fontIndex);
    SetLabel(optionSWRightTextObject, optionSWRightTextIndex, fontIndex);
    SetLabel(carColorOkTextObject, carColorOkTextIndex, fontIndex);

    const bool haveCredits = creditContentsTextObIndex < static_cast<int>(diaLogueMenu.size());
    if (haveCredits) {
        std::string& credits = diaLogueMenu[creditContentsTextObIndex];
        // Written back into the list so that either branch below shows the converted text. Each
        // load replaces the list before this runs, so an entry is converted once.
        credits = ContentText::MultiLineEntry(credits);
    }
    // English credits standing in for the language's own read left to right in the English font.
    const bool ownCredits = static_cast<size_t>(creditContentsTextObIndex) < ownLines;
    // Only right-to-left credits in the language's own text use the rich label and its separate
    // font. With index 6 but English credits standing in, the plain label is used with font 0.
    // Each branch hides the other's object, so a change of language never leaves both showing.
    if (fontIndex == kRightToLeftFontIndex && ownCredits) {
        if (creditTextTMPObject) {
            if (auto* rich = creditTextTMPObject->GetComponent<engine::RichTextLabel>()) {
                rich->font = fontsTMP[0];
                if (haveCredits) rich->text = diaLogueMenu[creditContentsTextObIndex];
            }
        }
        SetActiveIfSet(creditTextObject, false);
        SetActiveIfSet(creditTextTMPObject, true);
    } else {
        if (creditTextObject) {
            if (auto* label = creditTextObject->GetComponent<engine::TextLabel>()) {
                label->font = fonts[static_cast<size_t>(ownCredits ? fontIndex : 0)];
                if (haveCredits) label->text = diaLogueMenu[creditContentsTextObIndex];
            }
        }
        SetActiveIfSet(creditTextTMPObject, false);
        SetActiveIfSet(creditTextObject, true);
    }
    SetLabel(creditOkTextObject, creditOkTextIndex, fontIndex);
    // Kept in DataManager rather than in a label here; if the line is missing, the earlier text
    // stays.
    if (loadingTextIndex < static_cast<int>(diaLogueMenu.size()))
        DataManager::Instance()->selectStageLoadingText = diaLogueMenu[loadingTextIndex];
}

// Shows one background and hides the other; any other word leaves both as they are.
void StartSetup::SetMainBackground(const std::string& pos) {
    if (pos == "main") {
        SetActiveIfSet(mainBackGroundObject, true);
        SetActiveIfSet(optionBackGroundObject, false);
    } else if (pos == "option") {
        SetActiveIfSet(optionBackGroundObject, true);
        SetActiveIfSet(mainBackGroundObject, false);
    }
}

}  // namespace game
