#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {
class SceneObject;
}

namespace game {

// The lesson selection screen: twelve lesson buttons and free parking, the lesson box in the
// reading direction of the chosen language, the loading message, the first-visit look of the
// first lesson, and on each arrival the choice between the full-screen ad and the banner.
class SelectLecturSetUp : public engine::Component {
public:
    static constexpr const char* dialogueSelectStagePath = "Subtitle/Cotents/ContentsSelectStage";
    static constexpr const char* dialogueSelectStagePrefix = "contents_selectstage_";
    static constexpr int lecturBoxLow1TextIndex = 2;
    static constexpr int lecturBoxLow2TextIndex = 3;
    static constexpr int lecturBoxLow3TextIndex = 4;
    static constexpr int buttonFreeParkingTextIndex = 5;
    static constexpr size_t kLineCount = 6;

    SelectLecturSetUp();

    std::array<engine::FontSpec, 28> fonts;
    engine::SceneObject* boxLTRObject = nullptr;
    engine::SceneObject* boxRTLObject = nullptr;
    engine::SceneObject* interstitialAdmobObject = nullptr;
    engine::SceneObject* interstitialAdmobBackGroundObject = nullptr;
    engine::SceneObject* bannerAdmobObject = nullptr;
    engine::SceneObject* lecturBoxLow1TextObject = nullptr;
    engine::SceneObject* lecturBoxLow2TextObject = nullptr;
    engine::SceneObject* lecturBoxLow3TextObject = nullptr;
    engine::SceneObject* buttonFreeParkingTextObject = nullptr;
    engine::SceneObject* lecturBoxLow1TextRTLObject = nullptr;
    engine::SceneObject* lecturBoxLow2TextRTLObject = nullptr;
    engine::SceneObject* lecturBoxLow3TextRTLObject = nullptr;
    engine::SceneObject* buttonFreeParkingTextRTLObject = nullptr;
    engine::SceneObject* loadingTextObject = nullptr;
    engine::SceneObject* fisrtButtonObject = nullptr;
    std::vector<engine::SpritePtr> fisrtButtonImg;

    void Start() override;
    void Update() override;

    void ClickStage1_1();
    void ClickStage1_2();
    void ClickStage2_1();
    void ClickStage2_2();
    void ClickStage2_3();
    void ClickStage2_4();
    void ClickStage3_1();
    void ClickStage3_2();
    void ClickStage3_3();
    void ClickStage3_4();
    void ClickStage3_5();
    void ClickStage3_6();
    void ClickStageFreeParking();
    void perFormAfterClickButton();
    void ClickTitle();
    void SetSubtitleSelectStage();
    void SetSelectStageText();

    // The lines as last read (tests).
    const std::vector<std::string>& lines() const { return diaLogueSelectStage; }

private:
    void ChooseStage(const char* stage);
    void SetStageThumnail();
    engine::FrameTask PerformInterstitialAdmob();

    std::vector<std::string> diaLogueSelectStage;
    // Lines from this index on are English standing in for the player's language.
    size_t ownLines = 0;
    // A scene load has been asked for; Back asks for none more.
    bool leaving = false;
};

}  // namespace game
