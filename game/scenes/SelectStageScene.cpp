#include "game/scenes/SelectStageScene.h"

#include <algorithm>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"
#include "game/Learning/StageProgressMarks.h"
#include "game/Main/FontLists.h"
#include "game/Main/GameTextLabel.h"
#include "game/Main/LanguageTable.h"
#include "game/StageSelect/SelectLecturSetUp.h"
#include "game/StageSelect/SelectSceneBannerAdmob.h"
#include "game/StageSelect/SelectSceneInterstitialAdmob.h"
#include "game/scenes/MenuBuild.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec2;

const engine::Color kAccent = engine::Color::RGBA8(255, 176, 32);
const engine::Color kInk = engine::Color::RGBA8(244, 246, 248);

struct Lesson {
    const char* id;
    void (SelectLecturSetUp::*click)();
};

const Lesson kGroups[3][6] = {
    {{"1_1", &SelectLecturSetUp::ClickStage1_1}, {"1_2", &SelectLecturSetUp::ClickStage1_2}},
    {{"2_1", &SelectLecturSetUp::ClickStage2_1},
     {"2_2", &SelectLecturSetUp::ClickStage2_2},
     {"2_3", &SelectLecturSetUp::ClickStage2_3},
     {"2_4", &SelectLecturSetUp::ClickStage2_4}},
    {{"3_1", &SelectLecturSetUp::ClickStage3_1},
     {"3_2", &SelectLecturSetUp::ClickStage3_2},
     {"3_3", &SelectLecturSetUp::ClickStage3_3},
     {"3_4", &SelectLecturSetUp::ClickStage3_4},
     {"3_5", &SelectLecturSetUp::ClickStage3_5},
     {"3_6", &SelectLecturSetUp::ClickStage3_6}},
};
constexpr int kGroupSizes[3] = {2, 4, 6};

// A right-to-left reader scans the screen from the right: the same places seen in a mirror.
UiRect Mirrored(UiRect r, bool rtl) {
    if (!rtl) return r;
    const float min = r.anchorMin.x;
    r.anchorMin.x = 1 - r.anchorMax.x;
    r.anchorMax.x = 1 - min;
    r.anchoredPosition.x = -r.anchoredPosition.x;
    r.pivot.x = 1 - r.pivot.x;
    return r;
}

// The smallest size the labels of a lesson button may shrink to: 14 px at 720 lines.
int TileMinSize(const MenuBuild& b) { return b.Px(21); }

// The labels under the button's line are fitted by their letters: the Arabic face's line boxes
// are twice its size, mostly room for marks these names never carry, and would leave no room
// for two lines and the best time at a readable size.
engine::TextLabel& TileText(engine::TextLabel& label, const MenuBuild& b) {
    label.minFontSize = TileMinSize(b);
    label.fitInk = true;
    return label;
}

// A row of lessons across the screen, and its buttons' height in it.
constexpr float kRowLeft = 0.015f, kRowRight = 0.74f, kRowHeight = 0.245f;
constexpr float kButtonBottom = 0.07f, kButtonTop = 0.93f;

// How wide a lesson button is, as a part of its row. Six must fit in the last row; rows with
// fewer lessons give theirs the proportions of the button's picture, up to a quarter of the row,
// so that long names take two lines at a readable size on a narrow screen too.
float ButtonSlot(int lessons) {
    constexpr float kLessonsSpan = 0.835f;
    constexpr float kGap = 0.008f;
    const float narrow = kLessonsSpan / 6;
    if (lessons > 4) return narrow;
    const engine::Vec2 screen = engine::Canvas::ScreenSize();
    const float rowWidth = (kRowRight - kRowLeft) * screen.x;
    const float buttonHeight = (kButtonTop - kButtonBottom) * kRowHeight * screen.y;
    if (rowWidth <= 0) return narrow;
    const float shaped = 1.25f * buttonHeight / rowWidth + kGap;
    return std::clamp(shaped, narrow, kLessonsSpan / 4);
}

// A label showing one of the game's own texts, in the current language.
engine::TextLabel& TextOf(MenuBuild& b, SceneObject& o, const std::string& key, float size,
                          engine::Color color) {
    engine::TextLabel& label = b.Wrapped(o, key, size, color);
    o.AddComponent<GameTextLabel>().key = key;
    return label;
}

// The lesson box: three rows of text; the right-to-left variant is the mirror image, its rows
// set from the right.
SceneObject& LessonBox(MenuBuild& b, SceneObject& canvas, const std::string& name, bool rtl,
                       SceneObject* rows[3]) {
    SceneObject& box =
        CreateUi(b.scene, name, canvas, Mirrored(MenuBuild::Span({0.75f, 0.4f}, {0.985f, 0.86f}), rtl));
    AddImage(box, SpriteNamed(rtl ? "lesson_box_rtl" : "lesson_box")).raycastTarget = false;
    box.SetActive(false);
    const char* names[3] = {"LecturBoxLow1Text", "LecturBoxLow2Text", "LecturBoxLow3Text"};
    for (int i = 0; i < 3; ++i) {
        // Below the lecture icon in the box's top corner.
        const float top = 0.78f - 0.245f * static_cast<float>(i);
        const float x0 = 0.07f;
        const float x1 = 0.93f;
        SceneObject& row = CreateUi(b.scene, std::string(names[i]) + (rtl ? "RTL" : ""), box,
                                    MenuBuild::Span({x0, top - 0.22f}, {x1, top}));
        engine::TextLabel& label = b.Wrapped(row, "", i == 0 ? 44 : 36, i == 0 ? kAccent : kInk);
        label.alignment = rtl ? engine::TextAlign::Right : engine::TextAlign::Left;
        label.rtl = rtl;
        rows[i] = &row;
    }
    return box;
}

}  // namespace

void BuildSelectStageScene(engine::Scene& scene) {
    MenuBuild b(scene);
    const bool rtl = DataManager::Instance()->GetFontIndex() == kRightToLeftFontIndex;
    SceneObject& canvas = CreateCanvas(scene, "Canvas");
    SceneObject& back = CreateUi(scene, "SelectBackGround", canvas, MenuBuild::Span({0, 0}, {1, 1}));
    AddImage(back, SpriteNamed("bg_select")).raycastTarget = false;

    SceneObject& setupObj = scene.CreateObject("SelectLecturSetUp");
    auto& setup = setupObj.AddComponent<SelectLecturSetUp>();
    setup.fonts = LabelFonts();

    b.Button("ClickTitle", canvas, Mirrored(b.At({0.045f, 0.905f}, {130, 130}), rtl), "button_title",
             [&setup] { setup.ClickTitle(); });

    SceneObject& marksObj = scene.CreateObject("StageProgressMarks");
    auto& marks = marksObj.AddComponent<StageProgressMarks>();

    // Three groups of lessons, one row each; every button shows its number and what it teaches.
    SceneObject* firstButton = nullptr;
    for (int g = 0; g < 3; ++g) {
        const float top = 0.82f - 0.265f * static_cast<float>(g);
        const float bottom = top - kRowHeight;
        SceneObject& group = CreateUi(scene, "LessonGroup" + std::to_string(g + 1), canvas,
                                      Mirrored(MenuBuild::Span({kRowLeft, bottom}, {kRowRight, top}), rtl));
        AddImage(group, SpriteNamed("lesson_group")).raycastTarget = false;
        SceneObject& groupName =
            CreateUi(scene, "LessonGroupName", group,
                     Mirrored(MenuBuild::Span({0.012f, 0.08f}, {0.158f, 0.92f}), rtl));
        TextOf(b, groupName, "lesson_group_" + std::to_string(g + 1), 40, kAccent);
        const float w = ButtonSlot(kGroupSizes[g]);
        for (int i = 0; i < kGroupSizes[g]; ++i) {
            const Lesson& lesson = kGroups[g][i];
            const std::string id = lesson.id;
            const float x0 = 0.162f + w * static_cast<float>(i);
            auto click = lesson.click;
            SceneObject& button = b.Button(
                "ClickStage" + id, group,
                Mirrored(MenuBuild::Span({x0 + 0.004f, kButtonBottom}, {x0 + w - 0.004f, kButtonTop}), rtl),
                "stage_button", [&setup, click] { (setup.*click)(); });
            std::string number = id;
            number[1] = '-';
            // Everything on the button stays inside its inner frame (0.065-0.935 across,
            // 0.14-0.92 up): the number above the drawn line (0.633-0.65 up), the name below it,
            // and the best time or the "next" badge along the bottom. The number keeps clear of
            // the tick's corner however narrow the button.
            SceneObject& numberObj =
                CreateUi(scene, "Number", button, MenuBuild::Span({0.26f, 0.685f}, {0.74f, 0.915f}));
            b.Label(numberObj, number, 52, kAccent);
            SceneObject& nameObj =
                CreateUi(scene, "LessonName", button, MenuBuild::Span({0.07f, 0.295f}, {0.93f, 0.622f}));
            TileText(TextOf(b, nameObj, "lesson_" + id, 30, kInk), b);
            if (!firstButton) firstButton = &button;
            // The player's progress on the lesson: a tick once cleared with the best time below the
            // name, or a "next" badge there on the first lesson still to clear (never both).
            SceneObject& tick =
                CreateUi(scene, "Tick", button, Mirrored(MenuBuild::Span({0.07f, 0.68f}, {0.26f, 0.91f}), rtl));
            auto& tickImage = AddImage(tick, SpriteNamed("tick"));
            tickImage.raycastTarget = false;
            tickImage.preserveAspect = true;
            tick.SetActive(false);
            SceneObject& best =
                CreateUi(scene, "BestTime", button, MenuBuild::Span({0.07f, 0.145f}, {0.93f, 0.285f}));
            // In the ink of the names: readable on the first-visit frame as well.
            TileText(b.Label(best, "", 24, kInk), b);
            best.SetActive(false);
            SceneObject& next =
                CreateUi(scene, "Next", button, MenuBuild::Span({0.12f, 0.145f}, {0.88f, 0.285f}));
            AddImage(next, nullptr, kAccent).raycastTarget = false;
            // Its letters keep a margin inside the badge.
            SceneObject& nextText =
                CreateUi(scene, "NextText", next, MenuBuild::Span({0.04f, 0.12f}, {0.96f, 0.88f}));
            TileText(TextOf(b, nextText, "progress_next", 22, engine::Color::RGBA8(17, 22, 29)), b);
            next.SetActive(false);
            marks.stageButtonObjects.push_back(&button);
            marks.tickObjects.push_back(&tick);
            marks.bestTimeObjects.push_back(&best);
            marks.suggestedObjects.push_back(&next);
        }
    }

    SceneObject* ltrRows[3];
    SceneObject* rtlRows[3];
    SceneObject& boxLtr = LessonBox(b, canvas, "BoxLTR", false, ltrRows);
    SceneObject& boxRtl = LessonBox(b, canvas, "BoxRTL", true, rtlRows);

    // Free parking, with its caption in both directions (only one is ever filled and shown).
    SceneObject& free =
        b.Button("ClickStageFreeParking", canvas, Mirrored(MenuBuild::Span({0.765f, 0.08f}, {0.97f, 0.34f}), rtl),
                 "button_free_parking", [&setup] { setup.ClickStageFreeParking(); });
    // Both start empty, so the variant not in use never shows over the other; the parking sign
    // on the button says what it is even when no file has a caption.
    SceneObject& freeLtr =
        CreateUi(scene, "ButtonFreeParkingText", free, MenuBuild::Span({0.33f, 0.16f}, {0.95f, 0.9f}));
    b.Wrapped(freeLtr, "", 48);
    SceneObject& freeRtl =
        CreateUi(scene, "ButtonFreeParkingTextRTL", free, MenuBuild::Span({0.33f, 0.16f}, {0.95f, 0.9f}));
    b.Wrapped(freeRtl, "", 48).rtl = true;

    // The drive of the lesson just played, to watch again.
    marks.watchLastDriveObject = &b.Button(
        "ClickWatchLastDrive", canvas, Mirrored(MenuBuild::Span({0.745f, 0.885f}, {0.955f, 0.975f}), rtl),
        "button_menu",
        [&marks] { marks.ClickWatchLastDrive(); }, "WatchLastDriveText", "", 36);
    marks.watchLastDriveObject->Find("WatchLastDriveText")->AddComponent<GameTextLabel>().key =
        "watch_last_drive";
    marks.watchLastDriveObject->SetActive(false);

    // The ad placements.
    SceneObject& banner = CreateUi(scene, "BannerAdmob", canvas, MenuBuild::Span({0.3f, 0.9f}, {0.7f, 1}));
    banner.SetActive(false);
    SceneObject& interstitial = CreateUi(scene, "InterstitialAdmob", canvas, MenuBuild::Span({0, 0}, {1, 1}));
    interstitial.SetActive(false);
    SceneObject& backdrop =
        CreateUi(scene, "InterstitialAdmobBackGround", canvas, MenuBuild::Span({0, 0}, {1, 1}));
    AddImage(backdrop, nullptr, engine::Color::RGBA8(17, 22, 29, 235));
    backdrop.SetActive(false);
    SceneObject& loading =
        CreateUi(scene, "LoadingText", backdrop, MenuBuild::Span({0.2f, 0.4f}, {0.8f, 0.6f}));
    b.Label(loading, "Loading", 64);

    setup.boxLTRObject = &boxLtr;
    setup.boxRTLObject = &boxRtl;
    setup.interstitialAdmobObject = &interstitial;
    setup.interstitialAdmobBackGroundObject = &backdrop;
    setup.bannerAdmobObject = &banner;
    setup.lecturBoxLow1TextObject = ltrRows[0];
    setup.lecturBoxLow2TextObject = ltrRows[1];
    setup.lecturBoxLow3TextObject = ltrRows[2];
    setup.buttonFreeParkingTextObject = &freeLtr;
    setup.lecturBoxLow1TextRTLObject = rtlRows[0];
    setup.lecturBoxLow2TextRTLObject = rtlRows[1];
    setup.lecturBoxLow3TextRTLObject = rtlRows[2];
    setup.buttonFreeParkingTextRTLObject = &freeRtl;
    setup.loadingTextObject = &loading;

    // The banners and the full-screen ad are drawn by the ad service over the whole screen.
    banner.AddComponent<SelectSceneBannerAdmob>();
    auto& interstitialAd = interstitial.AddComponent<SelectSceneInterstitialAdmob>();
    interstitialAd.interstitialAdmobObject = &interstitial;
    interstitialAd.bannerAdmobObject = &banner;
    interstitialAd.interstitialAdBackGroudObject = &backdrop;
    interstitialAd.lodingTextObject = &loading;
    interstitialAd.canvas = canvas.GetComponent<engine::Canvas>();
    setup.fisrtButtonObject = firstButton;
    setup.fisrtButtonImg[0] = SpriteNamed("stage_button");
    setup.fisrtButtonImg[1] = SpriteNamed("stage_button_first");
}

}  // namespace game
