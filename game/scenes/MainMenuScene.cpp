/*
 * Puts together the main menu scene in one pass: background, main menu, options, learning aids,
 * credits, language, wheel side, car colour and consent. The panels are created inactive, and
 * buttons pass their taps straight to the menu component of the panel they concern. The objects
 * are made first and most of the pointers between components are filled in afterwards, because the
 * menus refer to panels built later than themselves. Two objects frame the start: the consent
 * object is active from the outset, and it holds the inactive set-up object that it shows once
 * consent is settled. The set-up object in turn holds the backgrounds, the main menu and the texts
 * to prepare.
 */
#include "game/scenes/MainMenuScene.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"
#include "game/Learning/LearningAidsMenu.h"
#include "game/Main/CreditMenu.h"
#include "game/Main/FontLists.h"
#include "game/Main/GDRPConsent.h"
#include "game/Main/GameTextLabel.h"
#include "game/Main/LanguageNameCard.h"
#include "game/Main/LanguageTable.h"
#include "game/Main/MainMenu.h"
#include "game/Main/MenuCar.h"
#include "game/Main/OptionMenu.h"
#include "game/Main/SelectCarColor.h"
#include "game/Main/SelectLanguage.h"
#include "game/Main/SetFirstHandlePosition.h"
#include "game/Main/StartSetup.h"
#include "game/scenes/MenuBuild.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec2;

const engine::Color kTitle = engine::Color::RGBA8(255, 255, 255);
const engine::Color kAccent = engine::Color::RGBA8(255, 176, 32);

// Fills the canvas and starts hidden, so a new panel stays out of sight until some component
// activates it. The callers add the menu component to the returned object, which is therefore
// inactive at that moment.
SceneObject& Panel(MenuBuild& b, SceneObject& canvas, const std::string& name) {
    SceneObject& panel = CreateUi(b.scene, name, canvas, MenuBuild::Span({0, 0}, {1, 1}));
    panel.SetActive(false);
    return panel;
}

// `min` and `max` are fractions of the panel, so the frame follows the screen's shape. Its image
// ignores taps, leaving them to the controls.
SceneObject& Frame(MenuBuild& b, SceneObject& panel, const std::string& name, Vec2 min, Vec2 max) {
    SceneObject& frame = CreateUi(b.scene, name, panel, MenuBuild::Span(min, max));
    AddImage(frame, SpriteNamed("menu_panel")).raycastTarget = false;
    return frame;
}

// A title over a panel, in the current language each time the panel opens.
void PanelTitle(MenuBuild& b, SceneObject& panel, const std::string& name, const std::string& key, Vec2 min,
                Vec2 max) {
    // The GameTextLabel holds the key rather than a finished text, which is what lets the title
    // follow a change of language after the scene has been built.
    SceneObject& o = CreateUi(b.scene, name, panel, MenuBuild::Span(min, max));
    b.Wrapped(o, key, 64, kAccent);
    o.AddComponent<GameTextLabel>().key = key;
}

// A check box (the image the options component switches) with its label to the right; the label
// takes taps for the box too.
SceneObject& CheckBox(MenuBuild& b, SceneObject& parent, const std::string& name, Vec2 at,
                      const std::string& labelName, const std::string& text, std::function<void()> onClick) {
    SceneObject& box = b.Button(name, parent, b.At(at, {96, 96}), "checkbox_off", std::move(onClick));
    // The label reaches to the next column of boxes, 0.2 of the screen's width along.
    const float width = 0.2f * engine::Canvas::ScreenSize().x - (96 + 24 + 24) * b.k;
    // The label is a child of the box, anchored to its right edge and as high as the box. The
    // width takes off the box (96) and a gap of 24 on both sides of the label: on a 1920 wide
    // screen with b.k at 1 that is 384 - 144 = 240. It holds for columns 0.2 apart, so a caller
    // with another spacing has to set the width again.
    SceneObject& label =
        CreateUi(b.scene, labelName, box, {{1, 0}, {1, 1}, {24 * b.k, 0}, {width, 0}, {0, 0.5f}});
    engine::TextLabel& l = b.Label(label, text, 44);
    l.alignment = engine::TextAlign::Left;
    l.raycastTarget = true;
    return box;
}

}  // namespace

// The click handlers capture component references made in here. Such a capture refers to the
// component itself, not to the local name, so it stays valid after this function returns, but only
// as long as the component lives and keeps its address.
void BuildMainMenuScene(engine::Scene& scene) {
    MenuBuild b(scene);
    // Parent of the whole interface. The audio, set-up and consent objects are created directly in
    // the scene instead, so hiding a panel doesn't touch them.
    SceneObject& canvas = CreateCanvas(scene, "Canvas");

    // The main background starts active and the option background hidden; StartSetup receives
    // both.
    SceneObject& mainBack = CreateUi(scene, "MainBackGround", canvas, MenuBuild::Span({0, 0}, {1, 1}));
    AddImage(mainBack, SpriteNamed("bg_main")).raycastTarget = false;
    // A strip along the bottom tenth of the background. The car and the cones are its children, so
    // they are placed in fractions of the strip and disappear together with the main background.
    SceneObject& mainScenery = CreateUi(scene, "MainScenery", mainBack, MenuBuild::Span({0, 0}, {1, 0.1f}));
    auto& scenery = AddImage(mainScenery, SpriteNamed("menu_scenery"));
    scenery.raycastTarget = false;
    // The player's car on its way along the road, in the chosen colour.
    const int paint = std::clamp(DataManager::Instance()->GetCarcColor(), 0, 9);
    // The clamp keeps the sprite name within car_body_0 to car_body_9 whatever number was stored:
    // a 12 gives car_body_9, a -1 gives car_body_0.
    SceneObject& menuCar = CreateUi(scene, "MenuCar", mainScenery, b.At({0.74f, 0.64f}, {34, 80}));
    AddImage(menuCar, SpriteNamed("car_body_" + std::to_string(paint))).raycastTarget = false;
    auto& menuCarPaint = menuCar.AddComponent<MenuCar>();
    // The index in carBody is the colour number, the same one that picks the sprite above, so the
    // order of this table must follow the numbering of the sprites.
    for (int i = 0; i < MenuCar::kColorCount; ++i)
        menuCarPaint.carBody[static_cast<size_t>(i)] = SpriteNamed("car_body_" + std::to_string(i));
    // The picture is upright, 34 wide and 80 high. A quarter turn lays its long side along the
    // road.
    menuCar.transform().SetLocalRotation(-90);
    // Three cones in a row at 0.2, 0.23 and 0.26 of the strip's width, level with the car but well
    // behind its place at 0.74.
    for (int i = 0; i < 3; ++i) {
        SceneObject& cone = CreateUi(scene, "MenuCone" + std::to_string(i), mainScenery,
                                     b.At({0.2f + 0.03f * static_cast<float>(i), 0.64f}, {28, 28}));
        AddImage(cone, SpriteNamed("cone")).raycastTarget = false;
    }
    // Road furniture beside the column of buttons, clear of the title and the buttons.
    SceneObject& sign = CreateUi(scene, "MenuSign", mainBack, MenuBuild::Span({0.1f, 0.08f}, {0.2f, 0.56f}));
    auto& signImage = AddImage(sign, SpriteNamed("sign_post"));
    // The box is a fraction of the screen in both directions, so its shape changes with the
    // screen; the sign must not stretch with it. The traffic light on the other side is handled
    // alike.
    signImage.preserveAspect = true;
    signImage.raycastTarget = false;
    SceneObject& light =
        CreateUi(scene, "MenuTrafficLight", mainBack, MenuBuild::Span({0.8f, 0.08f}, {0.9f, 0.56f}));
    auto& lightImage = AddImage(light, SpriteNamed("traffic_light"));
    lightImage.preserveAspect = true;
    lightImage.raycastTarget = false;
    SceneObject& optionBack = CreateUi(scene, "OptionBackGround", canvas, MenuBuild::Span({0, 0}, {1, 1}));
    AddImage(optionBack, SpriteNamed("bg_option")).raycastTarget = false;
    optionBack.SetActive(false);

    // One set of sources shared by the menus: the check sound goes to the credits, options,
    // language, wheel side and colour components, and the music to the main menu, the options and
    // the consent flow. They sit on an object of their own so that no panel owns them.
    SceneObject& audio = scene.CreateObject("Audio");
    engine::AudioSource& checkAudio = b.Source(audio, "CheckAudio", "button");
    engine::AudioSource& soundOnAudio = b.Source(audio, "SoundOnAudio", "cue");
    engine::AudioSource& mainMusicAudio = b.Source(audio, "MainMusicAudio", "bgm_menu", true);

    // The set-up object waits, inactive, until consent has been settled.
    SceneObject& setupObj = scene.CreateObject("StartSetup");
    // Switched off before the component is added, so StartSetup isn't on an active object while
    // the pointers it needs are still unset. They are filled in near the end of this function.
    setupObj.SetActive(false);
    auto& setup = setupObj.AddComponent<StartSetup>();
    setup.fonts = LabelFonts();
    setup.fontsTMP[0] = RichTextRtlFont();

    // Main menu: the title and the column of buttons; StartSetup sets their anchors.
    SceneObject& mainPanel = Panel(b, canvas, "MainMenu");
    auto& mainMenu = mainPanel.AddComponent<MainMenu>();
    SceneObject& title = CreateUi(scene, "MainTitleText", mainPanel, MenuBuild::Span({0, 0.64f}, {1, 0.84f}));
    b.Label(title, "Driving School", 150, kTitle);
    // A shared starting rectangle for the four buttons, which lie on top of one another until
    // StartSetup spreads them out.
    const UiRect column = MenuBuild::Span({0.4f, 0.5f}, {0.6f, 0.6f});
    // The label's name matters here: the wiring below looks the text object up by it, so a rename
    // has to be made in both places. The same goes for the options and exit buttons.
    SceneObject& start = b.Button(
        "PerformGameStart", mainPanel, column, "button_menu", [&mainMenu] { mainMenu.PerformGameStart(); },
        "StartMenuButtonText", "Start", 54);
    SceneObject& option = b.Button(
        "PerformOption", mainPanel, column, "button_menu", [&mainMenu] { mainMenu.PerformOption(); },
        "OptionMenuButtonText", "Options", 54);
    SceneObject& credit = b.Button(
        "PerformCredit", mainPanel, column, "button_menu", [&mainMenu] { mainMenu.PerformCredit(); },
        "CreditMenuButtonText", "Credits", 54);
    // The credits button has no line in the menu file; its face is one of the game's own texts.
    credit.Find("CreditMenuButtonText")->AddComponent<GameTextLabel>().key = "menu_credits";
    SceneObject& exit = b.Button(
        "QuitGame", mainPanel, column, "button_menu", [&mainMenu] { mainMenu.QuitGame(); },
        "ExitMenuButtonText", "Exit", 54);

    // Android's Back asks before the game ends; the dialog takes every tap while it shows.
    const Vec2 quitSize{1000 * b.k, 560 * b.k};
    // A child of the main menu's panel, so it can't show while that panel is hidden.
    SceneObject& quitDialog = MenuBuild::ModalDialog(scene, "QuitDialog", mainPanel, quitSize, "menu_panel");
    SceneObject& quitQuestion = CreateUi(scene, "QuitQuestionText", quitDialog,
                                         MenuBuild::PanelPart(quitSize, {0.08f, 0.5f}, {0.92f, 0.9f}));
    b.Wrapped(quitQuestion, "", 60);
    quitQuestion.AddComponent<GameTextLabel>().key = "quit_question";
    const float quitButton = 150 * b.k;
    // At b.k 1 the two buttons lie 170 to the left and right of the middle and 112 below it. Their
    // centres are 340 apart and they are 150 wide, which leaves 190 between No and Yes against a
    // slip of the finger.
    b.Button("ClickQuitNo", quitDialog, {{0.5f, 0.5f}, {0.5f, 0.5f}, {-0.17f * quitSize.x, -0.2f * quitSize.y},
                                        {quitButton, quitButton}},
             "button_cancel", [&mainMenu] { mainMenu.ClickQuitNo(); });
    b.Button("ClickQuitYes", quitDialog, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.17f * quitSize.x, -0.2f * quitSize.y},
                                         {quitButton, quitButton}},
             "button_ok", [&mainMenu] { mainMenu.ClickQuitYes(); });
    // Hidden once its contents are in place; MainMenu gets the pointer to it in the wiring.
    quitDialog.SetActive(false);

    // Options.
    SceneObject& optionPanel = Panel(b, canvas, "OptionMenu");
    auto& options = optionPanel.AddComponent<OptionMenu>();
    Frame(b, optionPanel, "OptionFrame", {0.2f, 0.06f}, {0.8f, 0.94f});
    // The picture set here is just the starting one: OptionMenu receives this object along with
    // the on and off icons.
    SceneObject& soundIcon = CreateUi(scene, "SoundIcon", optionPanel, b.At({0.27f, 0.76f}, {120, 120}));
    AddImage(soundIcon, SpriteNamed("icon_sound_on")).preserveAspect = true;
    // On and off are two boxes with a handler each, not one toggle. Both start with the unticked
    // picture and nothing here ties them together, so showing the right one as ticked is left to
    // OptionMenu. The columns at 0.36 and 0.56 are the 0.2 step that CheckBox counts on for its
    // label width.
    SceneObject& soundOn = CheckBox(b, optionPanel, "ClickSoundOn", {0.36f, 0.76f}, "OptionSoundOnText",
                                    "Sound on", [&options] { options.ClickSoundOn(); });
    SceneObject& soundOff = CheckBox(b, optionPanel, "ClickSoundOff", {0.56f, 0.76f}, "OptionSoundOffText",
                                     "Sound off", [&options] { options.ClickSoundOff(); });
    // Unlike the sound icon, this one isn't handed to OptionMenu.
    SceneObject& wheelIcon = CreateUi(scene, "WheelIcon", optionPanel, b.At({0.27f, 0.56f}, {120, 120}));
    AddImage(wheelIcon, SpriteNamed("wheel")).preserveAspect = true;
    SceneObject& left =
        CheckBox(b, optionPanel, "ClickSteeringWheelPositionLeft", {0.36f, 0.56f}, "OptionSWLeftText", "Left",
                 [&options] { options.ClickSteeringWheelPositionLeft(); });
    SceneObject& right =
        CheckBox(b, optionPanel, "ClickSteeringWheelPositionRight", {0.56f, 0.56f}, "OptionSWRightText",
                 "Right", [&options] { options.ClickSteeringWheelPositionRight(); });
    b.Button(
        "ClickLaunguageSelect", optionPanel, MenuBuild::Span({0.25f, 0.29f}, {0.49f, 0.42f}), "button_menu",
        [&options] { options.ClickLaunguageSelect(); }, "OptionLanguageText", "Language", 48);
    b.Button(
        "ClickCarClolorSelect", optionPanel, MenuBuild::Span({0.51f, 0.29f}, {0.75f, 0.42f}), "button_menu",
        [&options] { options.ClickCarClolorSelect(); }, "OptionCarColorText", "Car colour", 48);
    // The middle of three places of equal width, 0.16 of the panel: privacy at 0.23, OK at 0.42
    // and learning aids at 0.61. OK stays centred whether or not the privacy button shows.
    b.Button(
        "ClickOptionOk", optionPanel, MenuBuild::Span({0.42f, 0.1f}, {0.58f, 0.22f}), "button_menu_ok",
        [&options] { options.ClickOptionOk(); }, "OptionOkText", "OK", 52);
    // Where consent applies: the way back to the privacy choices, as easy as giving them was.
    SceneObject& privacyButton = b.Button(
        "ClickPrivacyOptions", optionPanel, MenuBuild::Span({0.23f, 0.1f}, {0.39f, 0.22f}), "button_menu",
        [&options] { options.ClickPrivacyOptions(); }, "PrivacyOptionsText", "", 40);
    // The name must be the one passed to Button just above, because the result of Find is used at
    // once.
    privacyButton.Find("PrivacyOptionsText")->AddComponent<GameTextLabel>().key = "option_privacy";
    // Hidden by default, so the button appears only if something decides that consent applies.
    // OptionMenu gets both this button and the consent object.
    privacyButton.SetActive(false);

    // The learning aids have a panel of their own, opened from the options.
    SceneObject& aidsPanel = Panel(b, canvas, "LearningAidsMenu");
    // Wired on the spot, since the two panels it needs exist already.
    auto& aids = aidsPanel.AddComponent<LearningAidsMenu>();
    aids.optionMenuObject = &optionPanel;
    aids.learningAidsObject = &aidsPanel;
    aids.checkOnImage = SpriteNamed("checkbox_on");
    aids.checkOffImage = SpriteNamed("checkbox_off");
    // The button stands on the options panel but calls the component on the learning aids panel.
    // On the first opening that panel is still inactive, so ClickLearningAids must work without
    // its own panel having been shown.
    SceneObject& aidsButton = b.Button(
        "ClickLearningAids", optionPanel, MenuBuild::Span({0.61f, 0.1f}, {0.77f, 0.22f}), "button_menu",
        [&aids] { aids.ClickLearningAids(); }, "LearningAidsText", "", 40);
    aidsButton.Find("LearningAidsText")->AddComponent<GameTextLabel>().key = "option_learning_aids";
    Frame(b, aidsPanel, "LearningAidsFrame", {0.2f, 0.06f}, {0.8f, 0.94f});
    PanelTitle(b, aidsPanel, "LearningAidsTitle", "option_learning_aids", {0.25f, 0.8f}, {0.75f, 0.9f});
    // One line of the panel: the box's object name, which with "Text" added also names its label,
    // the key of its text, and the handler as a pointer to a member function.
    struct AidRow {
        const char* name;
        const char* key;
        void (LearningAidsMenu::*click)();
    };
    // A row's position becomes its index in checkBoxObjects, so the order matters to
    // LearningAidsMenu. The array takes its size from kAidCount: too many rows won't compile, but
    // too few would compile and leave null pointers in the rest, which the std::string made from
    // the name can't take. Add a row whenever the count grows.
    const AidRow rows[LearningSettings::kAidCount] = {
        {"ClickToggleProgress", "option_progress", &LearningAidsMenu::ClickToggleProgress},
        {"ClickToggleDriveReplay", "option_drive_replay", &LearningAidsMenu::ClickToggleDriveReplay},
        {"ClickToggleAttemptSummary", "option_summary", &LearningAidsMenu::ClickToggleAttemptSummary},
        {"ClickToggleGuideLines", "option_guide_lines", &LearningAidsMenu::ClickToggleGuideLines}};
    for (int i = 0; i < LearningSettings::kAidCount; ++i) {
        const AidRow& row = rows[i];
        // Copied so that the handler can hold it by value. `row` refers to an array that is gone
        // when this function returns, long before the first tap.
        auto click = row.click;
        // The rows go down by 0.13 from 0.68: 0.68, 0.55, 0.42 and 0.29, which leaves the last one
        // above the button, whose top is at 0.22.
        SceneObject& box = CheckBox(b, aidsPanel, row.name, {0.3f, 0.68f - 0.13f * static_cast<float>(i)},
                                    std::string(row.name) + "Text", "", [&aids, click] { (aids.*click)(); });
        // The aids' names are longer than the options' words: their labels reach to the frame's
        // inner edge, whatever the screen's shape.
        const float width = 0.47f * engine::Canvas::ScreenSize().x - 72 * b.k;
        // Replaces the width CheckBox chose. The box is centred at 0.3 and the label starts 72
        // further right, half a box plus the gap, so it ends at 0.77, a little inside the frame's
        // edge at 0.8. On a 1920 wide screen with b.k at 1 that gives about 830 instead of 240.
        // The height of 0 is added to the anchors' span, so the label stays as high as the box.
        box.Find(std::string(row.name) + "Text")
            ->GetComponent<engine::RectTransform>()
            ->SetSizeDelta({width, 0});
        box.Find(std::string(row.name) + "Text")->AddComponent<GameTextLabel>().key = row.key;
        aids.checkBoxObjects[static_cast<size_t>(i)] = &box;
    }
    b.Button(
        "ClickLearningAidsOk", aidsPanel, MenuBuild::Span({0.42f, 0.1f}, {0.58f, 0.22f}), "button_menu_ok",
        [&aids] { aids.ClickLearningAidsOk(); }, "LearningAidsOkText", "", 52);
    aidsPanel.Find("ClickLearningAidsOk/LearningAidsOkText")->AddComponent<GameTextLabel>().key =
        "option_done";

    // Credits: a text label for left-to-right languages, a rich text label for right to left.
    SceneObject& creditPanel = Panel(b, canvas, "CreditMenu");
    auto& credits = creditPanel.AddComponent<CreditMenu>();
    Frame(b, creditPanel, "CreditFrame", {0.2f, 0.06f}, {0.8f, 0.94f});
    SceneObject& creditText =
        CreateUi(scene, "CreditText", creditPanel, MenuBuild::Span({0.24f, 0.27f}, {0.76f, 0.9f}));
    b.Wrapped(creditText, "Driving School", 44);
    // The same rectangle as the plain label, so the two must not be active together. This one
    // starts hidden, and StartSetup holds both.
    SceneObject& creditTmp =
        CreateUi(scene, "CreditTextTMP", creditPanel, MenuBuild::Span({0.24f, 0.27f}, {0.76f, 0.9f}));
    auto& rich = creditTmp.AddComponent<engine::RichTextLabel>();
    rich.text = "Driving School";
    // The same 44 as the plain label, scaled by Px, so the credits have a like size in both kinds
    // of text. Automatic sizing may shrink it down to 20 for a long text.
    rich.fontSize = static_cast<float>(b.Px(44));
    rich.autoSize = true;
    rich.minFontSize = static_cast<float>(b.Px(20));
    rich.isRightToLeftText = true;
    rich.alignment = engine::TextAlign::Center;
    rich.color = engine::Color::RGBA8(244, 246, 248);
    rich.font = RichTextRtlFont();
    creditTmp.SetActive(false);
    b.Button(
        "CreditMenu.ClickOkButton", creditPanel, MenuBuild::Span({0.42f, 0.1f}, {0.58f, 0.22f}),
        "button_menu_ok", [&credits] { credits.ClickOkButton(); }, "CreditOkText", "OK", 52);

    // Language: 28 buttons, each with the language's own name in its own script, and the box.
    SceneObject& languagePanel = Panel(b, canvas, "SelectLanguage");
    auto& language = languagePanel.AddComponent<SelectLanguage>();
    // The buttons have a parent of their own within the panel, so they can be hidden as a group
    // while the confirmation box is open.
    SceneObject& buttons =
        CreateUi(scene, "LanguageButtons", languagePanel, MenuBuild::Span({0.04f, 0.05f}, {0.96f, 0.83f}));
    // A height above 1 places the globe over the top edge of its parent. The parent runs from 0.05
    // to 0.83 of the panel, so 1.103 comes to about 0.91 of the panel's height.
    SceneObject& globe = CreateUi(scene, "LanguageGlobe", buttons, b.At({0.5f, 1.103f}, {110, 110}));
    // The globe heads the buttons and goes with them when the box opens.
    AddImage(globe, SpriteNamed("icon_globe")).preserveAspect = true;
    // Seven columns make four rows of the 28 languages, which is why a row is 0.25 high below. A
    // change to either number needs the other two adjusted.
    constexpr int kColumns = 7;
    for (int i = 0; i < 28; ++i) {
        const int col = i % kColumns;
        const int row = i / kColumns;
        const float w = 1.0f / kColumns;
        const float h = 0.25f;
        // Rows count from the top while the anchors count from the bottom, hence the 1 minus.
        // Button 8 is in column 1 of row 1: it spans about 0.149 to 0.280 across and 0.53 to 0.72
        // up, after the margins of 0.006 and 0.03 are taken off.
        const UiRect cell = MenuBuild::Span({col * w + 0.006f, 1 - (row + 1) * h + 0.03f},
                                            {(col + 1) * w - 0.006f, 1 - row * h - 0.03f});
        const std::string name = "ClickLanguage_" + std::to_string(i);
        // The same number selects the handler's argument, the name and the font, so the buttons
        // follow the order of the language tables. The handler takes `i` by value because the loop
        // variable doesn't outlast the loop.
        SceneObject& button = b.Button(
            name, buttons, cell, "button_language", [&language, i] { language.ClickLanguage(i); }, "Label",
            std::string(kLanguageOwnNames[static_cast<size_t>(i)]), 44);
        // The font belongs to the language on the button, not to the current one: names in many
        // scripts are on the screen at once.
        button.Find("Label")->GetComponent<engine::TextLabel>()->font = LabelFontFor(i);
    }
    // Not a tick box but the question whether the tapped language is the right one. It covers the
    // whole panel and starts hidden.
    SceneObject& checkBox =
        CreateUi(scene, "LanguageCheckBox", languagePanel, MenuBuild::Span({0, 0}, {1, 1}));
    checkBox.SetActive(false);
    Frame(b, checkBox, "LanguageCheckFrame", {0.3f, 0.12f}, {0.7f, 0.88f});
    // Starts without a picture. SelectLanguage receives this object and the list of language
    // pictures, and the name below is its child, laid over the lower part of the picture.
    SceneObject& show = CreateUi(scene, "LanguageCheckShow", checkBox, b.At({0.5f, 0.6f}, {560, 400}));
    AddImage(show, nullptr).preserveAspect = true;
    SceneObject& showName =
        CreateUi(scene, "LanguageCheckName", show, MenuBuild::Span({0.1f, 0.08f}, {0.9f, 0.42f}));
    b.Label(showName, "", 56, engine::Color::RGBA8(17, 22, 29));
    show.AddComponent<LanguageNameCard>().nameObject = &showName;
    b.Button("ClickLanguageCancle", checkBox, b.At({0.42f, 0.25f}, {150, 150}), "button_cancel",
             [&language] { language.ClickLanguageCancle(); });
    b.Button("ClickLanguageOk", checkBox, b.At({0.58f, 0.25f}, {150, 150}), "button_ok",
             [&language] { language.ClickLanguageOk(); });

    // Wheel side, the first-run step between the language and the car colour.
    SceneObject& wheelPanel = Panel(b, canvas, "SelectFirstSteeringWheelPosition");
    auto& wheelSide = wheelPanel.AddComponent<SetFirstHandlePosition>();
    PanelTitle(b, wheelPanel, "WheelSideTitle", "wheel_side_title", {0.1f, 0.8f}, {0.9f, 0.94f});
    // The pictures keep their shape on any screen; the whole box takes the tap.
    SceneObject& wheelLeft =
        b.Button("SetSteeringWheelPositionLeft", wheelPanel, MenuBuild::Span({0.12f, 0.12f}, {0.48f, 0.74f}),
                 "wheel_side_left", [&wheelSide] { wheelSide.SetSteeringWheelPositionLeft(); });
    wheelLeft.GetComponent<engine::Image>()->preserveAspect = true;
    SceneObject& wheelRight =
        b.Button("SetSteeringWheelPositionRight", wheelPanel, MenuBuild::Span({0.52f, 0.12f}, {0.88f, 0.74f}),
                 "wheel_side_right", [&wheelSide] { wheelSide.SetSteeringWheelPositionRight(); });
    wheelRight.GetComponent<engine::Image>()->preserveAspect = true;

    // Car colour: the preview in its bay, ten swatches and OK.
    SceneObject& colorPanel = Panel(b, canvas, "SettingCarColor");
    auto& carColor = colorPanel.AddComponent<SelectCarColor>();
    PanelTitle(b, colorPanel, "CarColorTitle", "car_color_title", {0.1f, 0.82f}, {0.9f, 0.95f});
    // The car's preview keeps to the left part, up to 0.4 of the width, leaving the rest to the
    // swatches and OK.
    SceneObject& bay = CreateUi(scene, "CarBay", colorPanel, MenuBuild::Span({0.1f, 0.08f}, {0.4f, 0.8f}));
    AddImage(bay, SpriteNamed("car_bay")).raycastTarget = false;
    SceneObject& body = CreateUi(scene, "CarBoxBody", bay, b.At({0.5f, 0.5f}, {230, 540}));
    // Starts with colour 0 whatever colour is stored; SelectCarColor gets this object and the full
    // table of bodies.
    AddImage(body, SpriteNamed("car_body_0")).preserveAspect = true;
    for (int i = 0; i < SelectCarColor::kColorCount; ++i) {
        // Five swatches to a row, so colour 7 lands at 0.66 across and 0.43 up. There are just two
        // heights: an eleventh colour would fall on top of colour 5 and needs a third row.
        const Vec2 at{0.5f + 0.08f * static_cast<float>(i % 5), i < 5 ? 0.64f : 0.43f};
        b.Button("ClickCarColorButton_" + std::to_string(i), colorPanel, b.At(at, {150, 150}),
                 "color_swatch_" + std::to_string(i), [&carColor, i] { carColor.ClickCarColorButton(i); });
        carColor.carBody[static_cast<size_t>(i)] = SpriteNamed("car_body_" + std::to_string(i));
    }
    // The menu's name in front tells this object from the credits' button, whose handler is also
    // called ClickOkButton.
    b.Button(
        "SelectCarColor.ClickOkButton", colorPanel, MenuBuild::Span({0.58f, 0.1f}, {0.74f, 0.22f}),
        "button_menu_ok", [&carColor] { carColor.ClickOkButton(); }, "CarColorOkText", "OK", 52);

    // Wiring.
    setup.mainBackGroundObject = &mainBack;
    // The pointers are set down here because the components refer to one another's panels in both
    // directions; the language and colour panels, for instance, didn't exist yet when the options
    // were built.
    setup.optionBackGroundObject = &optionBack;
    setup.mainMenuObject = &mainPanel;
    setup.selectLanguageObject = &languagePanel;
    setup.startMenuButtonObject = &start;
    setup.optionMenuButtonObject = &option;
    setup.creditMenuButtonObject = &credit;
    setup.exitMenuButtonObject = &exit;
    setup.mainTitleTextObject = &title;
    // These lookups go by the names given when the buttons were made. Where the button itself
    // wasn't kept in a variable, the path starts at its panel and goes through the button to the
    // label.
    setup.startMenuButtonTextObject = start.Find("StartMenuButtonText");
    setup.optionMenuButtonTextObject = option.Find("OptionMenuButtonText");
    setup.exitMenuButtonTextObject = exit.Find("ExitMenuButtonText");
    setup.optionLanguageTextObject = optionPanel.Find("ClickLaunguageSelect/OptionLanguageText");
    setup.optionCarColorTextObject = optionPanel.Find("ClickCarClolorSelect/OptionCarColorText");
    setup.optionSoundOnTextObject = soundOn.Find("OptionSoundOnText");
    setup.optionSoundOffTextObject = soundOff.Find("OptionSoundOffText");
    setup.optionSWLeftTextObject = left.Find("OptionSWLeftText");
    setup.optionSWRightTextObject = right.Find("OptionSWRightText");
    setup.optionOkTextObject = optionPanel.Find("ClickOptionOk/OptionOkText");
    setup.creditTextObject = &creditText;
    setup.creditTextTMPObject = &creditTmp;
    setup.creditOkTextObject = creditPanel.Find("CreditMenu.ClickOkButton/CreditOkText");
    setup.carColorOkTextObject = colorPanel.Find("SelectCarColor.ClickOkButton/CarColorOkText");

    // The one set-up object goes to the main menu, credits, options, language and colour
    // components alike, so they share its state rather than having one each.
    mainMenu.startSetupObject = &setupObj;
    mainMenu.mainMenuObject = &mainPanel;
    mainMenu.optionMenuObject = &optionPanel;
    mainMenu.creditMenuObject = &creditPanel;
    mainMenu.mainMusicAudio = &mainMusicAudio;
    mainMenu.quitDialogObject = &quitDialog;

    credits.startSetupObject = &setupObj;
    credits.mainMenuObject = &mainPanel;
    credits.creditMeneObject = &creditPanel;
    credits.checkAudio = &checkAudio;

    options.startSetupObject = &setupObj;
    options.mainMenuObject = &mainPanel;
    options.optionMenuObject = &optionPanel;
    options.settingLanguageObject = &languagePanel;
    options.settingCarCololObject = &colorPanel;
    options.soundIconObject = &soundIcon;
    options.soundOnButtonObject = &soundOn;
    options.soundOffButtonObject = &soundOff;
    options.steeringWheelPositionLeftButtonObject = &left;
    options.steeringWheelPositionRightButtonObject = &right;
    options.checkAudio = &checkAudio;
    options.soundOnAudio = &soundOnAudio;
    options.mainMusicAudio = &mainMusicAudio;
    // The same sprite names the icon and the boxes were built with, so a replaced picture has to
    // be changed in both places.
    options.soundOnIconImage = SpriteNamed("icon_sound_on");
    options.soundOffIconImage = SpriteNamed("icon_sound_off");
    options.optionCheckImage = SpriteNamed("checkbox_on");
    options.optionUnCheckImage = SpriteNamed("checkbox_off");
    options.privacyOptionsButtonObject = &privacyButton;

    language.selectLanguageObject = &languagePanel;
    language.languageButtonsObject = &buttons;
    language.languageCheckBoxObject = &checkBox;
    language.languageCheckShowObject = &show;
    // A new player also picks the wheel side: language, wheel side, car colour, main menu.
    language.selectCarColorObject = &wheelPanel;
    // The language panel can be reached from the options as well as from the set-up, so besides
    // the first-run step above it also knows the options panel.
    language.optionMenuObject = &optionPanel;
    language.mainSetupObject = &setupObj;
    language.checkAudio = &checkAudio;
    // Added in language order, so the picture at `i` belongs to button `i`. The list is as long as
    // kLanguageNames, which must cover the 28 buttons made above.
    for (size_t i = 0; i < kLanguageNames.size(); ++i)
        language.languageImage.push_back(SpriteNamed("language_" + std::to_string(i)));

    wheelSide.selectFirstSteeringWheelPositionObject = &wheelPanel;
    // The next link in the first-run chain: the wheel side leads on to the car colour.
    wheelSide.selectCarColor = &colorPanel;
    wheelSide.checkAudio = &checkAudio;

    carColor.settingCarColorObject = &colorPanel;
    carColor.startSetupObject = &setupObj;
    // The colour panel is opened both from the options and at the end of the first-run steps, so
    // it holds both places it may have to go back to.
    carColor.mainMenuObject = &mainPanel;
    carColor.optionMenuObject = &optionPanel;
    carColor.carBoxBodyObject = &body;
    carColor.checkAudio = &checkAudio;

    // The consent flow: the one that shows the set-up object, once consent has been settled.
    SceneObject& consentLoading =
        CreateUi(scene, "GDPRLoadingText", canvas, MenuBuild::Span({0.25f, 0.42f}, {0.75f, 0.58f}));
    b.Label(consentLoading, "", 56);
    consentLoading.AddComponent<GameTextLabel>().key = "consent_loading";
    // Hidden until the consent flow, which holds the pointer, has something to wait for.
    consentLoading.SetActive(false);
    // Left active, unlike the set-up object, since it is what starts the menu. Coming last, it
    // finds the set-up object, the music and the loading text in place.
    SceneObject& consentObj = scene.CreateObject("GDPRConsent");
    auto& consent = consentObj.AddComponent<GDRPConsent>();
    consent.StartSetupObject = &setupObj;
    consent.GDPRConsentObject = &consentObj;
    consent.GDPRLoadingTextObject = &consentLoading;
    consent.mainMusicAudio = &mainMusicAudio;
    // Set apart from the other option pointers because the consent object is created after them.
    options.gdprConsentObject = &consentObj;
}

}  // namespace game
