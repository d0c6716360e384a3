#include "game/scenes/PlayVideoScene.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/InputFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoSurface.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/FontLists.h"
#include "game/Video/LectureClipSet.h"
#include "game/Video/LectureTapHint.h"
#include "game/Video/VideoPictureFit.h"
#include "game/Video/VidoeSetup.h"
#include "game/scenes/MenuBuild.h"
#include "game/scenes/SceneBuild.h"

namespace game {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

// The clips are filmed for the 2636 x 1080 reference screen.
constexpr float kPictureAspect = 2636.0f / 1080.0f;
// Sizes in the scene are given for a screen 1080 pixels high; the subtitle text is 50 there.
constexpr int kSubtitleFontSize = 50;

engine::VideoClipPtr ClipFor(const std::string& lecture) {
    // The clip filmed for the player's wheel side; an install without that set plays the left one.
    std::string relative = LectureClipPath(lecture, "left");
    auto* data = engine::Engine::Current().GetService<engine::DataFolder>();
    if (const DataManager* dm = DataManager::Instance(); dm && data) {
        const std::string own = LectureClipPath(lecture, dm->GetSteeringWheelPosition());
        if (own != relative)
            if (const auto resolved = data->Resolve(own); resolved && std::filesystem::exists(*resolved)) relative = own;
    }
    std::string path;
    if (auto* data = engine::Engine::Current().GetService<engine::DataFolder>()) {
        // A clip that is missing plays as one that cannot be opened: logged, and the lecture goes on.
        // A refused path (a link out of the data folder) is not opened at all, nor is anything but
        // a regular file: a FIFO would hold the decoder, and the scene that waits for it, for ever.
        path = data->Resolve(relative).value_or("");
        std::string error;
        if (!path.empty() && std::filesystem::exists(path) && !engine::InputFile::ReadHead(path, 0, error)) {
            engine::Log::Warning("video " + relative + ": " + error + "; the lecture goes on without it");
            path.clear();
        }
    }
    return std::make_shared<engine::VideoClip>(engine::VideoClip{lecture, path});
}

SceneObject& RoundButton(engine::Scene& scene, SceneObject& parent, const std::string& name,
                         const char* sprite, Vec2 anchor, float sizePx, std::function<void()> onClick) {
    SceneObject& b = CreateUi(scene, name, parent, {anchor, anchor, {0, 0}, {sizePx, sizePx}});
    AddImage(b, SpriteNamed(sprite)).preserveAspect = true;
    b.AddComponent<engine::Button>().onClick = std::move(onClick);
    return b;
}

}  // namespace

void BuildPlayVideoScene(engine::Scene& scene) {
    const Vec2 screen = engine::Canvas::ScreenSize();
    const float k = screen.y / 1080.0f;

    SceneObject& playerObj = scene.CreateObject("VideoPlayerNow");
    auto& sound = playerObj.AddComponent<engine::AudioSource>();
    auto& player = playerObj.AddComponent<engine::VideoPlayer>();
    player.playOnAwake = false;
    player.audioOutput = &sound;

    SceneObject& canvas = CreateCanvas(scene, "Canvas");
    SceneObject& backdrop = CreateUi(scene, "Backdrop", canvas, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
    AddImage(backdrop, nullptr, Color{0, 0, 0, 1}).raycastTarget = false;

    // The picture keeps its shape, and follows the window when it is resized.
    SceneObject& picture =
        CreateUi(scene, "VideoPicture", canvas,
                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, VideoPictureFit::FittedSize(screen, kPictureAspect)});
    picture.AddComponent<VideoPictureFit>().aspect = kPictureAspect;
    auto& surface = picture.AddComponent<engine::VideoSurface>();
    surface.player = &player;

    SceneObject& tap = CreateUi(scene, "ClickTransparency", canvas, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
    AddImage(tap, nullptr, Color{0, 0, 0, 0});
    auto& tapButton = tap.AddComponent<engine::Button>();

    // The subtitle box spans exactly its anchors; the text is laid out inside it with padding.
    SceneObject& subtitle =
        CreateUi(scene, "Subtitle", canvas, {{0.25f, 0.03f}, {0.73f, 0.21f}, {0, 0}, {0, 0}});
    AddImage(subtitle, nullptr, Color{0.05f, 0.07f, 0.1f, 0.72f}).raycastTarget = false;
    SceneObject& box = CreateUi(scene, "SubtitleBox", subtitle, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
    auto& group = box.AddComponent<engine::VerticalLayoutGroup>();
    const float pad = static_cast<float>(kSubtitleFontSize / 2);
    group.padding = {pad, pad, pad, pad};
    group.childControlWidth = true;
    SceneObject& text = CreateUi(scene, "SubtitleText", box, {{0, 1}, {0, 1}, {0, 0}, {100, 100}, {0, 1}});
    auto& label = AddLabel(text, "", kSubtitleFontSize);
    label.wrap = true;
    // Longer languages shrink to fit the box rather than being cut at its edges.
    label.autoSize = true;
    label.minFontSize = 16;
    SceneObject& rtl = CreateUi(scene, "SubtitleTextRTL", box, {{0, 1}, {0, 1}, {0, 0}, {100, 100}, {0, 1}});
    auto& rich = rtl.AddComponent<engine::RichTextLabel>();
    rich.fontSize = static_cast<float>(kSubtitleFontSize);
    rich.isRightToLeftText = true;
    rich.alignment = engine::TextAlign::Center;
    rich.autoSize = true;
    rich.minFontSize = 16;

    // The control panel: a strip across the picture with its five buttons.
    SceneObject& panel = CreateUi(scene, "VideoButtons", canvas, {{0, 0.8f}, {1, 0.95f}, {0, 0}, {0, 0}});
    AddImage(panel, nullptr, Color{0, 0, 0, 0.35f}).raycastTarget = false;
    const float buttonPx = std::max(40.0f, 130 * k);

    SceneObject& setupObj = scene.CreateObject("VidoeSetup");
    auto& setup = setupObj.AddComponent<VidoeSetup>();
    RoundButton(scene, panel, "ClickBack", "button_back", {0.1f, 0.5f}, buttonPx,
                [&setup] { setup.ClickBack(); });
    RoundButton(scene, panel, "ClickReplay", "button_replay", {0.3f, 0.5f}, buttonPx,
                [&setup] { setup.ClickReplay(); });
    RoundButton(scene, panel, "ClickPrev", "button_prev", {0.45f, 0.5f}, buttonPx,
                [&setup] { setup.ClickPrev(); });
    RoundButton(scene, panel, "ClickPlay", "button_play", {0.6f, 0.5f}, buttonPx,
                [&setup] { setup.ClickPlay(); });
    RoundButton(scene, panel, "ClickNext", "button_next", {0.75f, 0.5f}, buttonPx,
                [&setup] { setup.ClickNext(); });
    panel.SetActive(false);
    tapButton.onClick = [&setup] { setup.ClickTransparency(); };

    // The first seconds say that a tap brings the controls.
    SceneObject& hint = CreateUi(scene, "TapHint", canvas, {{0.3f, 0.86f}, {0.7f, 0.95f}, {0, 0}, {0, 0}});
    AddImage(hint, nullptr, Color{0.05f, 0.07f, 0.1f, 0.6f}).raycastTarget = false;
    SceneObject& hintText = CreateUi(scene, "TapHintText", hint, {{0.03f, 0}, {0.97f, 1}, {0, 0}, {0, 0}});
    AddLabel(hintText, "", std::max(14, static_cast<int>(36 * k))).alignment = engine::TextAlign::Center;
    hint.SetActive(false);
    auto& tapHint = scene.CreateObject("LectureTapHint").AddComponent<LectureTapHint>();
    tapHint.hintObject = &hint;
    tapHint.labelObject = &hintText;
    tapHint.panelObject = &panel;

    // The dialog that offers to go driving. While it shows, the picture beneath takes no tap: a
    // tap there would start the clip again, and its end would drive off without an answer.
    const Vec2 dialogSize{1100 * k, 560 * k};
    SceneObject& dialog = MenuBuild::ModalDialog(scene, "DecisionPlayCar", canvas, dialogSize, "panel");
    SceneObject& question = CreateUi(scene, "DecisionParkingBoxText", dialog,
                                     MenuBuild::PanelPart(dialogSize, {0.08f, 0.42f}, {0.92f, 0.9f}));
    AddLabel(question, "Go on to the driving lesson?", static_cast<int>(56 * k));
    auto yesNo = [&](const std::string& button, const std::string& labelName, float x, const char* words,
                     std::function<void()> onClick) {
        SceneObject& b =
            CreateUi(scene, button, dialog, MenuBuild::PanelPart(dialogSize, {x, 0.1f}, {x + 0.34f, 0.34f}));
        AddImage(b, SpriteNamed("button_plain"));
        b.AddComponent<engine::Button>().onClick = std::move(onClick);
        SceneObject& l = CreateUi(scene, labelName, b, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
        AddLabel(l, words, static_cast<int>(48 * k));
        return &l;
    };
    SceneObject* yes = yesNo("ClickDecisionPlayCarYes", "DecisionParkingYesText", 0.1f, "Yes",
                             [&setup] { setup.ClickDecisionPlayCarYes(); });
    SceneObject* no = yesNo("ClickDecisionPlayCarNo", "DecisionParkingNoText", 0.56f, "No",
                            [&setup] { setup.ClickDecisionPlayCarNo(); });
    dialog.SetActive(false);

    for (size_t i = 0; i < setup.fonts.size(); ++i) setup.fonts[i] = LabelFontFor(static_cast<int>(i));
    setup.fontsTMP = {RichTextRtlFont()};
    setup.decisionParkingBoxTextObject = &question;
    setup.decisionParkingYesTextObject = yes;
    setup.decisionParkingNoTextObject = no;
    setup.videoPlayerNow = &player;
    setup.videoPictureRect = picture.GetComponent<engine::RectTransform>();
    setup.videoButtonsObject = &panel;
    setup.decisionPlayCarObject = &dialog;
    setup.subtitleObject = &subtitle;
    setup.subtitleBoxObject = &box;
    setup.subtitleTextObject = &text;
    setup.subtitleTextRTLObject = &rtl;
    std::vector<engine::VideoClipPtr>* arrays[] = {
        &setup.videoClips1_1, &setup.videoClips1_2, &setup.videoClips2_1, &setup.videoClips2_2,
        &setup.videoClips2_3, &setup.videoClips2_4, &setup.videoClips3_1, &setup.videoClips3_2,
        &setup.videoClips3_3, &setup.videoClips3_4, &setup.videoClips3_5, &setup.videoClips3_6};
    for (size_t i = 0; i < VidoeSetup::Lessons().size(); ++i) {
        const auto& lectures = VidoeSetup::Lessons()[i].lectures;
        for (size_t c = 0; c < lectures.size(); ++c) (*arrays[i])[c] = ClipFor(lectures[c]);
    }
}

}  // namespace game
