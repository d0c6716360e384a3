/*
 * Runs a lecture: Start picks the stage's clips and lecture identifiers, loads the first lecture's
 * subtitles and starts playback, or goes straight to driving when the stage has none. While a clip
 * plays, Update reads its time and shows the subtitle entry that matches, and the buttons and the
 * end-of-clip handler move videoClipIndex through the list. The clip index, the lecture identifier
 * and the subtitle arrays have to change together. Subtitle files may arrive late, so each read
 * carries a number that ties it to its clip.
 */
#include "game/Video/VidoeSetup.h"

#include <algorithm>

#include "engine/audio/VolumeFade.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/video/VideoPlayer.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/BackKey.h"
#include "game/Main/ContentFile.h"
#include "game/Main/ContentText.h"
#include "game/Video/SubtitleTrack.h"
#include "game/Video/VideoPictureFit.h"

namespace game {
namespace {

// 2636 / 1080 in single precision: screens at least this wide show the picture at full height.
constexpr float kFullHeightRatio = 2.4407408f;
constexpr float kFadeSec = 0.1f;
// How long a newly chosen clip runs before WaitForVideoToPlay pauses it or lets it go on.
constexpr double kFirstPictureSec = 0.2;

// A name's position here is its file's bit in subtitlesArrived and its index in subtitleFiles. The
// text has to stay first, because SetSubtitle compares names with kArrayNames[0] to decide on the
// English fallback.
const char* const kArrayNames[7] = {"subtitle_contents",     "subtitle_time_start",   "subtitle_time_end",
                                    "subtitle_anchor_x_min", "subtitle_anchor_y_min", "subtitle_anchor_x_max",
                                    "subtitle_anchor_y_max"};

// Turns an array name into its arrival bit: subtitle_time_end is third and gives 1 << 2 = 4. The
// seven bits together make 0x7f, the value subtitlesComplete waits for. An unknown name gives 0
// and so marks nothing as arrived.
int ArrayBit(const std::string& name) {
    for (int i = 0; i < 7; ++i)
        if (name == kArrayNames[i]) return 1 << i;
    return 0;
}

}  // namespace

// The order matters: the constructor and SetStageDetailListAndSetVidoeClips pair entry i with the
// i-th clip array of their own lists, so a lesson added or moved here must be added or moved in
// both of those as well.
const std::vector<VidoeSetup::Lesson>& VidoeSetup::Lessons() {
    static const std::vector<Lesson> lessons{
        {"1_1", {"1_1_1", "1_1_2"}},
        {"1_2", {"1_2_1", "1_2_2", "1_2_3"}},
        {"2_1", {"2_1_1"}},
        {"2_2", {"2_2_1"}},
        {"2_3", {"2_3_1"}},
        {"2_4", {"2_4_1"}},
        {"3_1", {"3_1_1", "3_1_2", "3_1_3"}},
        {"3_2", {"3_2_1", "3_2_2"}},
        {"3_3", {"3_3_1", "3_3_2", "3_3_3"}},
        {"3_4", {"3_4_1"}},
        {"3_5", {"3_5_1", "3_5_2", "3_5_3"}},
        {"3_6", {"3_6_1", "3_6_2", "3_6_3"}},
    };
    return lessons;
}

VidoeSetup::VidoeSetup() {
    std::vector<engine::VideoClipPtr>* arrays[] = {
        &videoClips1_1, &videoClips1_2, &videoClips2_1, &videoClips2_2, &videoClips2_3, &videoClips2_4,
        &videoClips3_1, &videoClips3_2, &videoClips3_3, &videoClips3_4, &videoClips3_5, &videoClips3_6};
    // Lesson 1_2 has three lectures, for example, so videoClips1_2 starts with three empty slots.
    for (size_t i = 0; i < Lessons().size(); ++i) arrays[i]->resize(Lessons()[i].lectures.size());
}

VidoeSetup::~VidoeSetup() = default;

// Only the text depends on the language; times and anchors are shared by all languages of a
// lecture. For lecture 1_1_1 the start times are in
// Subtitle/Box/Box_1_1_1/box_1_1_1_time_start.txt. The text must stay the first element, since
// SetSubtitle takes element 0 as the path of the English text.
std::vector<std::pair<std::string, std::string>> VidoeSetup::SubtitlePaths(const std::string& lecture,
                                                                           const std::string& language) {
    const std::string box = "Subtitle/Box/Box_" + lecture + "/box_" + lecture + "_";
    return {
        {"subtitle_contents", "Subtitle/Cotents/Contents_" + lecture + "/contents_" + lecture + "_" +
                                  std::string(ContentFile::SafeLanguage(language)) + ".txt"},
        {"subtitle_time_start", box + "time_start.txt"},
        {"subtitle_time_end", box + "time_end.txt"},
        {"subtitle_anchor_x_min", box + "anchor_x_min.txt"},
        {"subtitle_anchor_y_min", box + "anchor_y_min.txt"},
        {"subtitle_anchor_x_max", box + "anchor_x_max.txt"},
        {"subtitle_anchor_y_max", box + "anchor_y_max.txt"},
    };
}

void VidoeSetup::Start() {
    // OnDestroy turns this off again, so the screen is kept awake only while this scene lives.
    engine::Platform::Current().SetScreenSleepDisabled(true);
    isPlayVideo = false;
    videoPlayerNow->SetDirectAudioVolume(0, 1);
    subtitleObject->SetActive(false);
    subtitleTextObject->SetActive(false);
    subtitleTextRTLObject->SetActive(false);
    language = DataManager::Instance()->GetLanguage();
    SetStageDetailListAndSetVidoeClips();
    if (!videoClipsNow || stageDetailList.empty()) {
        // Free parking (or any stage without a lecture) has nothing to show: straight on to driving.
        engine::Log::Info("lecture: stage " + DataManager::Instance()->satageNow +
                          " has no lecture; driving");
        LoadScene("PlayCar");
        return;
    }
    stageDetailNow = stageDetailList[0];
    SetSubtitle();
    SetSubtitleFont();
    SetSubitleFontSize();
    SetSubtitleVideoPlay();
    videoPlayerNow->playOnAwake = false;
    videoPlayerNow->Prepare();
    // The same player is reused for each clip, so one handler added here serves the whole lecture.
    videoPlayerNow->AddLoopPointReachedHandler([this](engine::VideoPlayer& p) { OnVideoEnd(p); });
    videoClipIndex = 0;
    ChangeClip();
    videoPlayerNow->Play();
    subtitleOrderSearch = 0;
    subtitleShowNow = false;
}

void VidoeSetup::Update() {
    // Back leaves the lecture as the panel's back button does, in whatever state it is.
    if (BackKeyWentDown() && !leaving) {
        // A back press counts only while no scene change has been requested, so repeated presses
        // do not ask for SelectStage again.
        ClickBack();
        return;
    }
    // Comes before the isPlaying check, since the window can also be resized while the clip is
    // paused.
    FollowScreenSize();
    if (!videoPlayerNow || !videoPlayerNow->isPlaying()) return;
    playTimeNow = videoPlayerNow->time();
    ShowSubtitle();
}

// A resized window moves the picture; the subtitle on screen and the panel go with it at once,
// paused or playing, rather than waiting for the next entry or tap.
void VidoeSetup::FollowScreenSize() {
    const engine::Vec2 screen = engine::Canvas::ScreenSize();
    if (screen.x == placedFor_.x && screen.y == placedFor_.y) return;
    // placedFor_ starts at -1, so the first call only records the size; later calls with another
    // size move what is on screen.
    const bool first = placedFor_.x < 0;
    placedFor_ = screen;
    if (first) return;
    if (videoPictureRect) {
        // The picture also fits itself in its own Update, which may run after this one. Fitting it
        // now lets GetNewBottomYAnchor below read the new corners.
        if (auto* fit = videoPictureRect->sceneObject().GetComponent<VideoPictureFit>()) fit->Fit();
    }
    // While subtitleShowNow is true, subtitleOrderSearch is the entry on screen. The four sizes
    // are checked one by one because the arrays are filled from separate files.
    const size_t k = static_cast<size_t>(subtitleOrderSearch);
    if (subtitleShowNow && subtitleObject->activeSelf() && k < anchorXMin.size() && k < anchorYMin.size() &&
        k < anchorXMax.size() && k < anchorYMax.size()) {
        if (auto* rect = subtitleObject->GetComponent<engine::RectTransform>()) {
            rect->SetAnchors({anchorXMin[k], GetNewBottomYAnchor(anchorYMin[k])},
                             {anchorXMax[k], GetNewBottomYAnchor(anchorYMax[k])});
        }
        // Offset 0 means the entry already shown. Setting its text again also refits the label to
        // the box's new height.
        SetsubtitleText(0);
    }
    // Comes last, because PlaceVideoButtons reads the subtitle box's anchors, which were just
    // moved.
    if (videoButtonsObject->activeSelf()) PlaceVideoButtons();
}

void VidoeSetup::OnDestroy() {
    engine::Platform::Current().SetScreenSleepDisabled(false);
}

void VidoeSetup::LoadScene(const std::string& name) {
    // From here on OnVideoEnd and the back key do nothing, so neither asks for a second scene
    // while this one is still running.
    leaving = true;
    sceneObject().scene().manager().LoadScene(name);
}

void VidoeSetup::SetStageDetailListAndSetVidoeClips() {
    std::vector<engine::VideoClipPtr>* arrays[] = {
        &videoClips1_1, &videoClips1_2, &videoClips2_1, &videoClips2_2, &videoClips2_3, &videoClips2_4,
        &videoClips3_1, &videoClips3_2, &videoClips3_3, &videoClips3_4, &videoClips3_5, &videoClips3_6};
    const std::string& stage = DataManager::Instance()->satageNow;
    // A stage that matches no lesson leaves the pointer null and the list empty, which is how
    // Start recognises a stage without a lecture.
    videoClipsNow = nullptr;
    stageDetailList.clear();
    for (size_t i = 0; i < Lessons().size(); ++i) {
        if (stage != Lessons()[i].stage) continue;
        videoClipsNow = arrays[i];
        stageDetailList = Lessons()[i].lectures;
        // The scene fills one slot per lecture; a short array would leave lectures without clips.
        if (videoClipsNow->size() < stageDetailList.size()) videoClipsNow->resize(stageDetailList.size());
    }
}

// The player gets the clip at videoClipIndex. A slot the scene left empty plays as a clip that
// cannot be opened: it ends at once and the lecture goes on.
void VidoeSetup::ChangeClip() {
    // Needs videoClipsNow set and the index in range, which is not checked here: PrepareNextVideo
    // stops at the last clip and PreparePrevVideo at 0. The substitute for an empty slot carries
    // stageDetailNow, so callers set that first.
    engine::VideoClipPtr clip = (*videoClipsNow)[static_cast<size_t>(videoClipIndex)];
    if (!clip) clip = std::make_shared<engine::VideoClip>(engine::VideoClip{stageDetailNow, ""});
    videoPlayerNow->SetClip(std::move(clip));
}

void VidoeSetup::SetSubtitleVideoPlay() {
    // decisionParkingNoTextIndex, 4, is the highest line index in use, so a count of 5 is passed.
    // The lines come through the callback, and SetMainMenuText is called from there because it
    // needs them.
    ContentFile::Load(*this, {dialoguePlayVideoPath, "contents_playvideo_"}, language,
                      static_cast<size_t>(decisionParkingNoTextIndex) + 1, [this](ContentFile::Lines lines) {
                          dialoguePlayVideo = std::move(lines);
                          SetMainMenuText();
                      });
}

void VidoeSetup::SetMainMenuText() {
    const int fi = DataManager::Instance()->GetFontIndex();
    // fonts has 28 entries, so the index is held between 0 and 27; an index of 30 would use the
    // last font.
    const engine::FontSpec& font = fonts[static_cast<size_t>(std::clamp(fi, 0, 27))];
    auto set = [&](engine::SceneObject* object, int index, bool multiLine) {
        auto* label = object ? object->GetComponent<engine::TextLabel>() : nullptr;
        if (!label) return;
        // Set before the check for a missing line, so the scene's own words take the player's font
        // too.
        label->font = font;
        // A line the file lacks (and the English file too) leaves the scene's own words.
        if (static_cast<size_t>(index) >= dialoguePlayVideo.size()) return;
        std::string& line = dialoguePlayVideo[static_cast<size_t>(index)];
        if (multiLine) line = ContentText::MultiLineEntry(line);
        label->text = line;
    };
    set(decisionParkingBoxTextObject, decisionParkingBoxTextIndex, true);
    set(decisionParkingYesTextObject, decisionParkingYesTextIndex, false);
    set(decisionParkingNoTextObject, decisionParkingNoTextIndex, false);
}

void VidoeSetup::PrepareNextVideo() {
    // At the last clip the index stays put and the dialog that offers driving opens instead. The
    // panel is hidden meanwhile, and ClickDecisionPlayCarNo brings it back.
    if (videoClipIndex + 1 == static_cast<int>(videoClipsNow->size())) {
        decisionPlayCarObject->SetActive(true);
        videoButtonsObject->SetActive(false);
        return;
    }
    EndFade();
    subtitleObject->SetActive(false);
    // The position belongs to the old clip's arrays, so the search for the new clip starts from
    // entry 0.
    subtitleOrderSearch = 0;
    subtitleShowNow = false;
    videoClipIndex += 1;
    videoPlayerNow->Prepare();
    // Set before the two calls that depend on it: SetSubtitle builds its file names from it, and
    // ChangeClip uses it for an empty slot.
    stageDetailNow = stageDetailList[static_cast<size_t>(videoClipIndex)];
    SetSubtitle();
    ChangeClip();
    // Play is called even for a clip that is to stay paused, so that it runs for a moment;
    // WaitForVideoToPlay then pauses it unless isPlayVideo is set.
    videoPlayerNow->Play();
    StartTask(WaitForVideoToPlay());
}

void VidoeSetup::PreparePrevVideo() {
    // At the first clip nothing happens and the clip goes on as it was. Otherwise the steps are
    // those of PrepareNextVideo, one clip back, and a change to one method usually belongs in the
    // other.
    if (videoClipIndex == 0) return;
    EndFade();
    subtitleObject->SetActive(false);
    subtitleOrderSearch = 0;
    subtitleShowNow = false;
    videoClipIndex -= 1;
    videoPlayerNow->Prepare();
    stageDetailNow = stageDetailList[static_cast<size_t>(videoClipIndex)];
    SetSubtitle();
    ChangeClip();
    videoPlayerNow->Play();
    StartTask(WaitForVideoToPlay());
}

// The callers' callers choose the outcome through isPlayVideo: OnVideoEnd sets it to true,
// ClickPrev and ClickNext to false. The flag is read after the wait, so the latest value counts.
engine::FrameTask VidoeSetup::WaitForVideoToPlay() {
    co_await engine::WaitSeconds{kFirstPictureSec};
    if (isPlayVideo) {
        videoPlayerNow->Play();
    } else {
        videoPlayerNow->Pause();
    }
}

void VidoeSetup::ReplayVideo() {
    EndFade();
    videoPlayerNow->Pause();
    // The fade ended above may have left the volume anywhere between 0 and 1, and a finished pause
    // leaves it at 0.
    videoPlayerNow->SetDirectAudioVolume(0, 1);
    videoPlayerNow->SetTime(0);
    videoPlayerNow->Prepare();
    subtitleObject->SetActive(false);
    subtitleShowNow = false;
    // The clip stays the same, so its subtitle arrays are kept and only the search position goes
    // back to the start.
    subtitleOrderSearch = 0;
    videoButtonsObject->SetActive(false);
    videoPlayerNow->Play();
}

void VidoeSetup::OnVideoEnd(engine::VideoPlayer&) {
    if (leaving) return;
    // The end of the last clip goes to driving without asking. The dialog in PrepareNextVideo is
    // therefore reached through the next button, not from here.
    if (videoClipIndex + 1 == static_cast<int>(videoClipsNow->size())) {
        LoadScene("PlayCar");
        return;
    }
    // Has to be set before PrepareNextVideo, whose waiting task uses it to keep the new clip
    // playing.
    isPlayVideo = true;
    PrepareNextVideo();
    // The next clip plays on by itself, as every clip after an end does: heard, even when a pause
    // tapped in the last moments of the clip before had begun to fade the sound out.
    videoPlayerNow->SetDirectAudioVolume(0, 1);
}

void VidoeSetup::ClickBack() {
    LoadScene("SelectStage");
}

void VidoeSetup::ClickReplay() {
    ReplayVideo();
}

void VidoeSetup::ClickPrev() {
    isPlayVideo = false;
    PreparePrevVideo();
}

void VidoeSetup::ClickNext() {
    // With the flag false the new clip pauses after 0.2 seconds and waits for the play button.
    // After a pause the volume is still 0, and the fade started by ClickPlay raises it again.
    isPlayVideo = false;
    PrepareNextVideo();
}

void VidoeSetup::ClickPlay() {
    // During a fade-out the clip is still playing, so this button has no effect until the pause
    // has come.
    if (videoPlayerNow->isPlaying()) return;
    EndFade();
    fadeTask_ = StartTask(FadeInVolumeAndPlay());
    videoButtonsObject->SetActive(false);
}

void VidoeSetup::ClickTransparency() {
    // A tap on the picture works both ways: a paused clip resumes, a playing one fades out, pauses
    // and gets the panel.
    if (!videoPlayerNow->isPlaying()) {
        ClickPlay();
        return;
    }
    EndFade();
    fadeTask_ = StartTask(FadeOutVolumeAndPause());
    // Placed anew each time it is shown, since the subtitle may have moved to the other half, or
    // gone, since the last time.
    PlaceVideoButtons();
    videoButtonsObject->SetActive(true);
}

void VidoeSetup::ClickDecisionPlayCarYes() {
    decisionPlayCarObject->SetActive(false);
    LoadScene("PlayCar");
}

void VidoeSetup::ClickDecisionPlayCarNo() {
    decisionPlayCarObject->SetActive(false);
    videoButtonsObject->SetActive(true);
}

// The panel stands at the bottom of the picture when a subtitle is in the upper half, else at
// its top.
void VidoeSetup::PlaceVideoButtons() {
    auto* panel = videoButtonsObject->GetComponent<engine::RectTransform>();
    auto* box = subtitleObject->GetComponent<engine::RectTransform>();
    if (!panel) return;
    // anchorMin holds the value already mapped to the screen, so 0.5 is the middle of the screen.
    // A box starting at 0.7 puts the panel at 0.05 to 0.2 of the picture; one starting at 0.1, or
    // no subtitle, puts it at 0.8 to 0.95.
    const bool subtitleHigh = subtitleObject->activeSelf() && box && box->anchorMin().y >= 0.5f;
    const float lower = subtitleHigh ? 0.05f : 0.8f;
    const float upper = subtitleHigh ? 0.2f : 0.95f;
    panel->SetAnchors({0, GetNewBottomYAnchor(lower)}, {1, GetNewBottomYAnchor(upper)});
}

float VidoeSetup::GetNewBottomYAnchor(float anchor) const {
    const engine::Vec2 screen = engine::Canvas::ScreenSize();
    // At full picture height the two fractions are equal, so the anchor is returned unchanged. The
    // same happens without a picture rectangle, and a screen height of 0 is caught before it is
    // divided by.
    if (screen.y <= 0 || screen.x / screen.y >= kFullHeightRatio || !videoPictureRect) return anchor;
    std::array<engine::Vec2, 4> corners{};
    videoPictureRect->GetWorldCorners(corners);
    const float y0 = corners[0].y, y1 = corners[1].y;
    // Corner 0 is used as the bottom and corner 1 as the top, both in screen pixels. With the
    // picture between 147 and 933 on a screen 1080 high, an anchor of 0.1 gives (147 + 78.6) /
    // 1080, about 0.21.
    return (y0 + (y1 - y0) * anchor) / screen.y;
}

void VidoeSetup::EndFade() {
    // ClickPlay and ClickTransparency both come through here before they store a new task, so
    // fadeTask_ refers to the one fade that may be running.
    StopTask(fadeTask_);
}

engine::FrameTask VidoeSetup::FadeOutVolumeAndPause() {
    return Fade(1, 0, false);
}

engine::FrameTask VidoeSetup::FadeInVolumeAndPlay() {
    return Fade(0, 1, true);
}

engine::FrameTask VidoeSetup::Fade(float from, float to, bool playAtEnd) {
    // The volume step looks the player up through this handle each time and returns false once the
    // player is gone, instead of keeping a bare pointer.
    const engine::Handle<engine::Component> player = videoPlayerNow->handle();
    auto track0 = [player](float volume) {
        auto* p = static_cast<engine::VideoPlayer*>(player.get());
        if (p) p->SetDirectAudioVolume(0, volume);
        return p != nullptr;
    };
    // Ended early only when the clip it was for is left (next, previous, replay, the clip's end):
    // its last action must not pause, or leave silent, the clip that follows.
    return engine::FadeVolume({track0}, {from, to, kFadeSec}, [this, playAtEnd] {
        // Resuming calls Play only when the fade is over, so playback starts about 0.1 seconds
        // after the tap; pausing likewise lets the clip run on while the sound fades.
        if (playAtEnd) {
            videoPlayerNow->Play();
        } else {
            videoPlayerNow->Pause();
        }
    });
}

// ---- subtitles ----

void VidoeSetup::SetSubtitle() {
    // deliver captures this number and compares it on arrival. Zeroing subtitlesArrived stops
    // ShowSubtitle at once, although the old clip's arrays stay filled until each is overwritten.
    const uint64_t read = ++subtitleRead;
    subtitlesArrived = 0;
    engine::DataFolder* data = engine::Engine::Current().GetService<engine::DataFolder>();
    const bool android = engine::Platform::Current().kind() == engine::PlatformKind::Android;
    // Serves twice: as the fallback for a missing text, and in deliver to recognise that the text
    // which arrived is the English one.
    const std::string english =
        SubtitlePaths(stageDetailNow, std::string(ContentFile::kFallbackLanguage))[0].second;
    for (const auto& [name, path] : SubtitlePaths(stageDetailNow, language)) {
        // A read that completes after the clip has changed again belongs to another clip.
        auto deliver = [this, read, name = name, english](ContentFile::Lines lines, const std::string& file) {
            if (read != subtitleRead) return;
            SetArrayClassification(name, lines);
            const int bit = ArrayBit(name);
            for (size_t i = 0; i < subtitleFiles.size(); ++i)
                if (bit == 1 << i) subtitleFiles[i] = file;
            // English is recorded only when the English file gave lines; with no text at all the
            // player's language stays. SetsubtitleText compares the result with language to choose
            // the label and font.
            if (name == kArrayNames[0])
                subtitleLanguage = file == english && !lines.empty()
                                       ? std::string(ContentFile::kFallbackLanguage)
                                       : language;
            // Marked after the array is stored, so whichever file comes last finds the other six
            // in place: 0x3f with 0x40 added makes 0x7f.
            subtitlesArrived |= static_cast<uint8_t>(bit);
            if (subtitlesComplete()) {
                SubtitleTrack::DropUnshowable({&subtitleContents, &subtitleTimeStart, &subtitleTimeEnd,
                                               &anchorXMin, &anchorYMin, &anchorXMax, &anchorYMax},
                                              subtitleFiles);
            }
        };
        // A language without its own subtitle text shows the English one.
        const std::string fallback = name == kArrayNames[0] && path != english ? english : "";
        // Without a data folder each file is delivered with no lines, so the set still completes
        // instead of staying open.
        if (!data) {
            deliver({}, path);
        } else if (android) {
            // Android's split ends a file that ends with a line break with one more, empty piece:
            // the break itself, no subtitle entry (the other reading never makes it).
            auto entries = [](ContentFile::Lines lines) {
                if (!lines.empty() && lines.back().empty()) lines.pop_back();
                return lines;
            };
            // These reads may finish in any order, and after a later change of clip. The arrival
            // bits in deliver allow for the first and the read number for the second. The English
            // file is requested only after the player's own text has come back empty.
            StartTask(ContentFile::ReadByRequest(
                *data, path, "", 1, [this, data, path = path, fallback, deliver, entries](ContentFile::Lines lines) {
                    if (lines.empty() && !fallback.empty())
                        StartTask(ContentFile::ReadByRequest(*data, fallback, "", 1,
                                                             [deliver, fallback, entries](ContentFile::Lines l) {
                                                                 deliver(entries(std::move(l)), fallback);
                                                             }));
                    else
                        deliver(entries(std::move(lines)), path);
                }));
        } else {
            // ReadNow returns the lines directly, so on this path all seven files are in when the
            // loop ends.
            ContentFile::Lines lines = ContentFile::ReadNow(*data, path, "", 1);
            if (lines.empty() && !fallback.empty()) {
                deliver(ContentFile::ReadNow(*data, fallback, "", 1), fallback);
            } else {
                deliver(std::move(lines), path);
            }
        }
    }
}

void VidoeSetup::SetArrayClassification(const std::string& array_name,
                                        const std::vector<std::string>& array) {
    // Each array is replaced as a whole, so nothing of the previous clip remains in it. A name
    // that matches none of the seven changes nothing.
    if (array_name == "subtitle_contents") {
        subtitleContents = SubtitleTrack::Contents(array);
    } else if (array_name == "subtitle_time_start") {
        subtitleTimeStart = SubtitleTrack::Times(array);
    } else if (array_name == "subtitle_time_end") {
        subtitleTimeEnd = SubtitleTrack::Times(array);
    } else if (array_name == "subtitle_anchor_x_min") {
        anchorXMin = SubtitleTrack::Anchors(array);
    } else if (array_name == "subtitle_anchor_y_min") {
        anchorYMin = SubtitleTrack::Anchors(array);
    } else if (array_name == "subtitle_anchor_x_max") {
        anchorXMax = SubtitleTrack::Anchors(array);
    } else if (array_name == "subtitle_anchor_y_max") {
        anchorYMax = SubtitleTrack::Anchors(array);
    }
}

void VidoeSetup::ShowSubtitle() {
    // Until all seven files of this clip are in, the arrays may be missing or another clip's.
    if (!subtitlesComplete()) return;
    const double t = playTimeNow;
    // Find searches from the current position, so in the first second it is set back to 0; this
    // covers a clip that has returned to its start.
    if (t < 1.0) subtitleOrderSearch = 0;
    const SubtitleTrack::View view{&subtitleContents, &subtitleTimeStart, &subtitleTimeEnd, &anchorXMin,
                                   &anchorYMin,       &anchorXMax,        &anchorYMax};
    const auto match = SubtitleTrack::Find(view, static_cast<size_t>(subtitleOrderSearch), t);
    if (!match) {
        // The box is hidden once; after that the flag is false and further updates between two
        // entries do nothing.
        if (subtitleShowNow) {
            subtitleObject->SetActive(false);
            subtitleTextRTLObject->SetActive(false);
            subtitleShowNow = false;
        }
        return;
    }
    // Offset 0 with a subtitle showing means the same entry is still due, so text and layout are
    // left alone. With nothing showing, the entry has yet to be brought up and the method goes on.
    if (match->offset == 0 && subtitleShowNow) return;
    const size_t k = match->entry;
    if (auto* rect = subtitleObject->GetComponent<engine::RectTransform>()) {
        // Both edges are fractions of the picture: with the top edge taken as a fraction of the
        // screen, a letterboxed picture (any screen narrower than the reference) squeezed the box
        // to a sliver that no text fits. On the reference shape both mappings are the same.
        rect->SetAnchors({anchorXMin[k], GetNewBottomYAnchor(anchorYMin[k])},
                         {anchorXMax[k], GetNewBottomYAnchor(anchorYMax[k])});
    }
    // SetsubtitleText adds the offset to subtitleOrderSearch, which must still hold the old
    // position here: position 4 and offset 1 take text 5. Storing k first would count the offset
    // twice.
    SetsubtitleText(match->offset);
    subtitleObject->SetActive(true);
    subtitleShowNow = true;
    subtitleOrderSearch = static_cast<int>(k);
}

void VidoeSetup::SetsubtitleText(int index) {
    const size_t k = static_cast<size_t>(subtitleOrderSearch + index);
    if (k >= subtitleContents.size()) return;
    // The label fills the box inside its padding; the box's height changes with its anchors.
    auto fit = [this](engine::SceneObject* label) {
        auto* group =
            subtitleBoxObject ? subtitleBoxObject->GetComponent<engine::VerticalLayoutGroup>() : nullptr;
        auto* boxRect =
            subtitleBoxObject ? subtitleBoxObject->GetComponent<engine::RectTransform>() : nullptr;
        auto* labelRect = label->GetComponent<engine::RectTransform>();
        if (!group || !boxRect || !labelRect) return;
        // A box 120 high with a padding of 20 above and below leaves 80 for the label. A box lower
        // than its padding would give a negative height, so the label gets at least 1.
        const float h = boxRect->size().y - group->padding.top - group->padding.bottom;
        labelRect->SetSize(labelRect->size().x, std::max(1.0f, h));
        group->Apply();
    };
    // An English text standing in for a language that has none for this clip reads left to
    // right in the English font, whatever the player's language.
    const bool ownLanguage = subtitleLanguage == language;
    if (subtitleType == "ltr" || !ownLanguage) {
        subtitleText = subtitleTextObject->GetComponent<engine::TextLabel>();
        if (subtitleText) {
            subtitleText->text = subtitleContents[k];
            const int fi = ownLanguage ? DataManager::Instance()->GetFontIndex() : 0;
            subtitleText->font = fonts[static_cast<size_t>(std::clamp(fi, 0, 27))];
        }
        // The two labels share one box, so one is switched off as the other is switched on.
        subtitleTextRTLObject->SetActive(false);
        subtitleTextObject->SetActive(true);
        fit(subtitleTextObject);
    } else if (subtitleType == "rtl") {
        subtitleRTLText = subtitleTextRTLObject->GetComponent<engine::RichTextLabel>();
        if (subtitleRTLText) subtitleRTLText->text = subtitleContents[k];
        subtitleTextObject->SetActive(false);
        subtitleTextRTLObject->SetActive(true);
        fit(subtitleTextRTLObject);
    }
}

void VidoeSetup::SetSubtitleFont() {
    const int fi = DataManager::Instance()->GetFontIndex();
    if (auto* label = subtitleTextObject->GetComponent<engine::TextLabel>())
        label->font = fonts[static_cast<size_t>(std::clamp(fi, 0, 27))];
    // Index 6 alone selects the right-to-left label, with the first entry of fontsTMP as its font;
    // other indices use the plain label.
    if (fi == 6) {
        subtitleType = "rtl";
        auto* rich = subtitleTextRTLObject->GetComponent<engine::RichTextLabel>();
        if (rich && !fontsTMP.empty()) rich->font = fontsTMP[0];
    } else {
        subtitleType = "ltr";
    }
}

void VidoeSetup::SetSubitleFontSize() {
    subtitleText = subtitleTextObject->GetComponent<engine::TextLabel>();
    subtitleRTLText = subtitleTextRTLObject->GetComponent<engine::RichTextLabel>();
    const int L = subtitleText ? subtitleText->fontSize : 0;
    const float R = subtitleRTLText ? subtitleRTLText->fontSize : 0.0f;
    const int H = static_cast<int>(engine::Canvas::ScreenSize().y);
    // Screens of 1080 lines or more keep the scene's sizes and padding. Below that the sizes are
    // scaled in place, so a second call would shrink them again.
    if (H >= standardscreenHeightInt) return;
    const float h = static_cast<float>(H), ref = static_cast<float>(standardscreenHeightInt);
    // Rounds down to a multiple of 10: size 50 on 720 lines gives 50 * 720 / 1080 / 10 = 3.33, cut
    // to 3, so 30.
    const int newL = static_cast<int>(static_cast<float>(L) * h / ref / 10.0f) * 10;
    const int newR = static_cast<int>(R * h / ref / 10.0f) * 10;
    if (subtitleText) subtitleText->fontSize = newL;
    if (subtitleRTLText) subtitleRTLText->fontSize = static_cast<float>(newR);
    // The padding follows the plain label's size, even when the right-to-left label is the one in
    // use.
    SetSubtitleTextPadding(newL);
}

void VidoeSetup::SetSubtitleTextPadding(int newFontSize) {
    auto* group = subtitleBoxObject->GetComponent<engine::VerticalLayoutGroup>();
    if (!group) return;
    // Half the font size on all four sides, so 30 gives 15. The size arrives as a multiple of 10,
    // and the integer division loses nothing.
    const float p = static_cast<float>(newFontSize / 2);
    group->padding = {p, p, p, p};
    // The group lays out its children from its padding at once, as a layout rebuild would.
    group->Apply();
}

}  // namespace game
