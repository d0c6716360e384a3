#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/render/Renderer.h"
#include "engine/video/VideoClip.h"
#include "game/Video/SubtitleTrack.h"

namespace engine {
class RectTransform;
class RichTextLabel;
class SceneObject;
class TextLabel;
class VideoPlayer;
}  // namespace engine

namespace game {

// The lecture player, the whole of the scene "PlayVideo": the running lesson's clips one after
// another on the video surface, the control panel (back, replay, previous, next, play) brought
// up by a tap on the picture, the dialog that offers to go driving, and the timed subtitles in
// the player's language.
class VidoeSetup : public engine::Component {
public:
    // Lessons and their lecture identifiers, in playing order.
    struct Lesson {
        const char* stage;
        std::vector<std::string> lectures;
    };
    static const std::vector<Lesson>& Lessons();

    static constexpr const char* dialoguePlayVideoPath = "Subtitle/Cotents/ContentsPlayVideo";
    static constexpr int decisionParkingBoxTextIndex = 2;
    static constexpr int decisionParkingYesTextIndex = 3;
    static constexpr int decisionParkingNoTextIndex = 4;
    static constexpr int standardscreenHeightInt = 1080;

    // Wired by the scene.
    std::array<engine::FontSpec, 28> fonts{};
    std::vector<engine::FontSpec> fontsTMP;
    engine::SceneObject* decisionParkingBoxTextObject = nullptr;
    engine::SceneObject* decisionParkingYesTextObject = nullptr;
    engine::SceneObject* decisionParkingNoTextObject = nullptr;
    engine::VideoPlayer* videoPlayerNow = nullptr;
    engine::RectTransform* videoPictureRect = nullptr;
    engine::SceneObject* videoButtonsObject = nullptr;
    engine::SceneObject* decisionPlayCarObject = nullptr;
    std::vector<engine::VideoClipPtr> videoClips1_1, videoClips1_2, videoClips2_1, videoClips2_2,
        videoClips2_3, videoClips2_4, videoClips3_1, videoClips3_2, videoClips3_3, videoClips3_4,
        videoClips3_5, videoClips3_6;
    engine::SceneObject* subtitleObject = nullptr;
    engine::SceneObject* subtitleBoxObject = nullptr;
    engine::SceneObject* subtitleTextObject = nullptr;
    engine::SceneObject* subtitleTextRTLObject = nullptr;

    // The clip arrays come with one empty slot per lecture of their lesson.
    VidoeSetup();
    ~VidoeSetup() override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The buttons.
    void ClickBack();
    void ClickReplay();
    void ClickPrev();
    void ClickNext();
    void ClickPlay();
    void ClickTransparency();
    void ClickDecisionPlayCarYes();
    void ClickDecisionPlayCarNo();

    void SetSubtitleVideoPlay();
    void SetMainMenuText();
    void SetSubtitle();
    void ShowSubtitle();

    // All seven subtitle files of the current clip have been read.
    bool subtitlesComplete() const { return subtitlesArrived == kAllSubtitleFiles; }
    // Maps a fraction of the video picture's height (from its bottom) to one of the screen's.
    float GetNewBottomYAnchor(float anchor) const;
    // The subtitle files of a lecture, by array name, in reading order.
    static std::vector<std::pair<std::string, std::string>> SubtitlePaths(const std::string& lecture,
                                                                          const std::string& language);

private:
    // Tests look at the computed state through this.
    friend class VidoeSetupProbe;
    static constexpr uint8_t kAllSubtitleFiles = 0x7f;

    void SetStageDetailListAndSetVidoeClips();
    void PrepareNextVideo();
    void PreparePrevVideo();
    void ChangeClip();
    void ReplayVideo();
    void OnVideoEnd(engine::VideoPlayer& player);
    void PlaceVideoButtons();
    void SetSubtitleFont();
    void SetSubitleFontSize();
    void SetSubtitleTextPadding(int newFontSize);
    void SetsubtitleText(int index);
    void SetArrayClassification(const std::string& array_name, const std::vector<std::string>& array);
    engine::FrameTask WaitForVideoToPlay();
    engine::FrameTask FadeInVolumeAndPlay();
    engine::FrameTask FadeOutVolumeAndPause();
    engine::FrameTask Fade(float from, float to, bool playAtEnd);
    // Ends a pause or play fade where it is: it was for the clip being left.
    void EndFade();
    void LoadScene(const std::string& name);
    void FollowScreenSize();

    std::vector<std::string> dialoguePlayVideo;
    bool isPlayVideo = false;
    engine::TaskHandle fadeTask_;
    std::vector<engine::VideoClipPtr>* videoClipsNow = nullptr;
    int videoClipIndex = 0;
    double playTimeNow = 0;
    std::vector<std::string> stageDetailList;
    std::string stageDetailNow;
    std::string language;

    std::string subtitleType;
    engine::TextLabel* subtitleText = nullptr;
    engine::RichTextLabel* subtitleRTLText = nullptr;
    std::vector<std::string> subtitleContents;
    std::vector<double> subtitleTimeStart;
    std::vector<double> subtitleTimeEnd;
    std::vector<float> anchorXMin, anchorYMin, anchorXMax, anchorYMax;
    int subtitleOrderSearch = 0;
    bool subtitleShowNow = false;
    // Which of the seven files of the current clip have arrived (one bit each), and which read
    // is the current one: a read of an earlier clip that completes late is dropped, so the
    // arrays never mix two clips.
    uint8_t subtitlesArrived = 0;
    uint64_t subtitleRead = 0;
    // The files the arrays came from, and the language of the text: the player's, or English
    // where the clip has no text in the player's language.
    SubtitleTrack::Files subtitleFiles;
    std::string subtitleLanguage;
    bool leaving = false;
    // The screen size the subtitle and the panel were last placed for.
    engine::Vec2 placedFor_{-1, -1};
};

}  // namespace game
