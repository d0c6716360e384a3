/*
 * Runs the stage selection screen: on start it sets the loading text, chooses between
 * advertisements, shows the box for the reading direction and requests the captions in the
 * player's language. The captions reach the labels through a callback once their lines are stored.
 * Each stage button records its identifier in the shared DataManager and then loads the next
 * scene, while the title button and the Back key lead to the main menu.
 */
#include "game/StageSelect/SelectLecturSetUp.h"

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/BackKey.h"
#include "game/Main/ContentFile.h"
#include "game/Main/LanguageTable.h"

namespace game {
namespace {

engine::TextLabel* LabelOf(engine::SceneObject* o) {
    return o ? o->GetComponent<engine::TextLabel>() : nullptr;
}

}  // namespace

// Two sprite slots must exist before the scene fills them: 0 for the ordinary picture, 1 for the
// first visit.
SelectLecturSetUp::SelectLecturSetUp() : fisrtButtonImg(2) {}

void SelectLecturSetUp::Start() {
    DataManager& dm = *DataManager::Instance();
    const int fontIndex = dm.GetFontIndex();
    if (engine::TextLabel* loading = LabelOf(loadingTextObject)) {
        // The index is used unchecked, so fonts needs an entry for whatever GetFontIndex returns,
        // and entry 0 for the English fallback.
        loading->font = fonts[static_cast<size_t>(fontIndex)];
        loading->text = dm.selectStageLoadingText;
    }

    // Offline, neither advertisement is started and the interstitial's backdrop is hidden. Online,
    // a count of 3 or more starts the interstitial, while 2 or less shows the banner.
    if (!engine::Platform::Current().IsNetworkReachable()) {
        if (interstitialAdmobBackGroundObject) interstitialAdmobBackGroundObject->SetActive(false);
    } else if (dm.GetAdCount() > 2) {
        StartTask(PerformInterstitialAdmob());
        dm.SetAdCount(0);
    } else if (bannerAdmobObject) {
        bannerAdmobObject->SetActive(true);
    }

    // The other box is not switched off here, so showing just one relies on both starting hidden.
    engine::SceneObject* box = fontIndex == kRightToLeftFontIndex ? boxRTLObject : boxLTRObject;
    if (box) box->SetActive(true);

    SetSubtitleSelectStage();
    SetStageThumnail();
    dm.SetFirstLecture("false");
}

engine::FrameTask SelectLecturSetUp::PerformInterstitialAdmob() {
    if (interstitialAdmobObject) interstitialAdmobObject->SetActive(true);
    // The co_await is what makes this function a coroutine; without it the body would have to
    // return a FrameTask itself.
    co_await engine::NextFrame{};
}

void SelectLecturSetUp::SetSubtitleSelectStage() {
    const std::string language = DataManager::Instance()->GetLanguage();
    ContentFile::LoadWithOwn(*this, {dialogueSelectStagePath, dialogueSelectStagePrefix}, language,
                             kLineCount, [this](ContentFile::Lines lines, size_t own) {
                                 diaLogueSelectStage = std::move(lines);
                                 ownLines = own;
                                 // Must come after both assignments above, because it reads the
                                 // lines and the count of own lines from the members.
                                 SetSelectStageText();
                             });
}

void SelectLecturSetUp::SetSelectStageText() {
    const int fi = DataManager::Instance()->GetFontIndex();
    const bool rtl = fi == kRightToLeftFontIndex;
    engine::SceneObject* rows[3] = {rtl ? lecturBoxLow1TextRTLObject : lecturBoxLow1TextObject,
                                    rtl ? lecturBoxLow2TextRTLObject : lecturBoxLow2TextObject,
                                    rtl ? lecturBoxLow3TextRTLObject : lecturBoxLow3TextObject};
    // Indices below ownLines count as the language's own: with ownLines at 3, index 2 is own and
    // index 3 is not. A negative index becomes huge when cast, fails both tests below and leaves
    // the scene's text in place.
    const int indices[3] = {lecturBoxLow1TextIndex, lecturBoxLow2TextIndex, lecturBoxLow3TextIndex};
    for (int i = 0; i < 3; ++i) {
        if (engine::TextLabel* label = LabelOf(rows[i])) {
            // English standing in for a line the language lacks reads left to right in its font.
            const bool own = static_cast<size_t>(indices[i]) < ownLines;
            label->font = fonts[static_cast<size_t>(own ? fi : 0)];
            // Only the right-to-left labels have their direction changed; the left-to-right set
            // keeps what the scene gave it.
            if (rtl) label->rtl = own;
            // A line neither this language's file nor the English one has keeps the scene's text.
            if (static_cast<size_t>(indices[i]) < diaLogueSelectStage.size())
                label->text = diaLogueSelectStage[static_cast<size_t>(indices[i])];
        }
    }
    if (engine::TextLabel* caption =
            LabelOf(rtl ? buttonFreeParkingTextRTLObject : buttonFreeParkingTextObject)) {
        const bool own = static_cast<size_t>(buttonFreeParkingTextIndex) < ownLines;
        caption->font = fonts[static_cast<size_t>(own ? fi : 0)];
        if (rtl) caption->rtl = own;
        if (static_cast<size_t>(buttonFreeParkingTextIndex) < diaLogueSelectStage.size()) {
            std::string& line = diaLogueSelectStage[buttonFreeParkingTextIndex];
            // The converted text replaces the stored line as well, so diaLogueSelectStage no
            // longer holds the raw entry afterwards.
            line = ContentText::MultiLineEntry(line);
            caption->text = line;
        }
    }
}

void SelectLecturSetUp::SetStageThumnail() {
    if (!fisrtButtonObject) return;
    auto* image = fisrtButtonObject->GetComponent<engine::Image>();
    if (!image) return;
    const bool firstVisit = DataManager::Instance()->GetFirstSLecture() == "true";
    image->sprite = fisrtButtonImg[firstVisit ? 1 : 0];
}

void SelectLecturSetUp::ChooseStage(const char* stage) {
    // Has to be set before the call below, which reads it back to pick the scene.
    DataManager::Instance()->satageNow = stage;
    perFormAfterClickButton();
}

void SelectLecturSetUp::ClickStage1_1() {
    ChooseStage("1_1");
}
void SelectLecturSetUp::ClickStage1_2() {
    ChooseStage("1_2");
}
void SelectLecturSetUp::ClickStage2_1() {
    ChooseStage("2_1");
}
void SelectLecturSetUp::ClickStage2_2() {
    ChooseStage("2_2");
}
void SelectLecturSetUp::ClickStage2_3() {
    ChooseStage("2_3");
}
void SelectLecturSetUp::ClickStage2_4() {
    ChooseStage("2_4");
}
void SelectLecturSetUp::ClickStage3_1() {
    ChooseStage("3_1");
}
void SelectLecturSetUp::ClickStage3_2() {
    ChooseStage("3_2");
}
void SelectLecturSetUp::ClickStage3_3() {
    ChooseStage("3_3");
}
void SelectLecturSetUp::ClickStage3_4() {
    ChooseStage("3_4");
}
void SelectLecturSetUp::ClickStage3_5() {
    ChooseStage("3_5");
}
void SelectLecturSetUp::ClickStage3_6() {
    ChooseStage("3_6");
}
void SelectLecturSetUp::ClickStageFreeParking() {
    ChooseStage("free_parking");
}

void SelectLecturSetUp::perFormAfterClickButton() {
    leaving = true;
    DataManager::Instance()->SetAdCount(1);
    auto& scenes = sceneObject().scene().manager();
    // Free parking goes straight to driving; the twelve lessons go to the video scene first.
    scenes.LoadScene(DataManager::Instance()->satageNow == "free_parking" ? "PlayCar" : "PlayVideo");
}

void SelectLecturSetUp::Update() {
    // Back goes to the main menu as the title button does.
    if (BackKeyWentDown() && !leaving) ClickTitle();
}

void SelectLecturSetUp::ClickTitle() {
    // Set here too, so a further Back press before the scene changes does not load the menu again.
    leaving = true;
    sceneObject().scene().manager().LoadScene("MainMenu");
}

}  // namespace game
