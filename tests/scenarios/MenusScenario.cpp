// The main menu and the lesson selection, played through the real scenes: first-run choices,
// options, sound, the start of a lesson, the selection screen's ad decision and its texts.
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/TextLabel.h"
#include "game/Main/ContentText.h"
#include "game/Main/FontLists.h"
#include "game/Main/GameTexts.h"
#include "game/Main/LanguageTable.h"
#include "tests/scenarios/ScenarioRunner.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using Lines = std::vector<std::string>;

Lines ContentLines(const std::string& dataDir, const std::string& relative) {
    std::ifstream in(dataDir + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return game::ContentText::ReadAsLines(text.str());
}
Lines MenuLines(const std::string& language) {
    return ContentLines(DS_DATA_DIR,
                        "Subtitle/Cotents/ContentsMainMenu/contents_mainmenu_" + language + ".txt");
}
Lines SelectLines(const std::string& language) {
    return ContentLines(DS_DATA_DIR,
                        "Subtitle/Cotents/ContentsSelectStage/contents_selectstage_" + language + ".txt");
}

// The labels that the main menu's set-up fills, with the line each shows.
struct MenuLabel {
    const char* path;
    int line;
};
const MenuLabel kMenuLabels[] = {
    {"Canvas/MainMenu/MainTitleText", 2},
    {"Canvas/MainMenu/PerformGameStart/StartMenuButtonText", 3},
    {"Canvas/MainMenu/PerformOption/OptionMenuButtonText", 4},
    {"Canvas/MainMenu/QuitGame/ExitMenuButtonText", 5},
    {"Canvas/OptionMenu/ClickOptionOk/OptionOkText", 6},
    {"Canvas/CreditMenu/CreditMenu.ClickOkButton/CreditOkText", 6},
    {"Canvas/SettingCarColor/SelectCarColor.ClickOkButton/CarColorOkText", 6},
    {"Canvas/OptionMenu/ClickLaunguageSelect/OptionLanguageText", 7},
    {"Canvas/OptionMenu/ClickCarClolorSelect/OptionCarColorText", 8},
    {"Canvas/OptionMenu/ClickSoundOn/OptionSoundOnText", 9},
    {"Canvas/OptionMenu/ClickSoundOff/OptionSoundOffText", 10},
    {"Canvas/OptionMenu/ClickSteeringWheelPositionLeft/OptionSWLeftText", 11},
    {"Canvas/OptionMenu/ClickSteeringWheelPositionRight/OptionSWRightText", 12},
};

struct Menus : scenario::Session {
    std::string Text(const std::string& path) { return Comp<engine::TextLabel>(path).text; }
    bool Active(const std::string& path) {
        engine::SceneObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    std::string Sprite(const std::string& path) {
        auto& image = Comp<engine::Image>(path);
        return image.sprite ? image.sprite->name : "";
    }
    std::string Pref(const std::string& key) {
        return game->engine().GetService<engine::PreferenceStore>()->GetString(key);
    }
    int PrefInt(const std::string& key) {
        return game->engine().GetService<engine::PreferenceStore>()->GetInt(key);
    }
    engine::AudioSource& Music() { return Comp<engine::AudioSource>("Audio/MainMusicAudio"); }

    // Every label the set-up fills shows its line of `language`'s file, in that language's font.
    void ExpectMenuIn(const std::string& language, int fontIndex) {
        const Lines lines = MenuLines(language);
        ASSERT_GE(lines.size(), 15u) << language;
        for (const MenuLabel& l : kMenuLabels) {
            auto& label = Comp<engine::TextLabel>(l.path);
            EXPECT_EQ(label.text, lines[static_cast<size_t>(l.line)]) << l.path;
            EXPECT_EQ(label.font, game::LabelFontFor(fontIndex)) << l.path;
        }
        EXPECT_EQ(dm().selectStageLoadingText, lines[14]);
    }
};

// A new player: the language panel over the options background, then the wheel side, then the
// colour; the main menu shows only when the choices end, and every label speaks German from the
// moment German is confirmed.
TEST_F(Menus, FirstRunInGermanGoesThroughEveryChoice) {
    Launch("MainMenu", "free_parking");
    Frames(2);
    EXPECT_TRUE(Active("Canvas/SelectLanguage/LanguageButtons"));
    EXPECT_TRUE(Active("Canvas/OptionBackGround"));
    EXPECT_FALSE(Active("Canvas/MainBackGround"));
    EXPECT_FALSE(Active("Canvas/MainMenu"));
    EXPECT_EQ(dm().prevSourceOption, "start");
    EXPECT_EQ(Text("Canvas/SelectLanguage/LanguageButtons/ClickLanguage_4/Label"), "Deutsch");

    Tap("Canvas/SelectLanguage/LanguageButtons/ClickLanguage_4");
    EXPECT_EQ(Pref("language"), "deutsch");  // stored at the tap
    EXPECT_TRUE(Active("Canvas/SelectLanguage/LanguageCheckBox"));
    EXPECT_FALSE(Active("Canvas/SelectLanguage/LanguageButtons"));
    EXPECT_EQ(Sprite("Canvas/SelectLanguage/LanguageCheckBox/LanguageCheckShow"), "language_4");
    Frames(1);
    EXPECT_EQ(Text("Canvas/SelectLanguage/LanguageCheckBox/LanguageCheckShow/LanguageCheckName"), "Deutsch");

    Tap("Canvas/SelectLanguage/LanguageCheckBox/ClickLanguageOk");
    EXPECT_FALSE(Active("Canvas/SelectLanguage"));
    EXPECT_TRUE(Active("Canvas/SelectFirstSteeringWheelPosition"));
    EXPECT_FALSE(Active("Canvas/MainMenu"));
    ExpectMenuIn("deutsch", 4);
    EXPECT_EQ(Text("Canvas/SelectFirstSteeringWheelPosition/WheelSideTitle"),
              "Auf welcher Seite soll das Lenkrad sein?");

    Tap("Canvas/SelectFirstSteeringWheelPosition/SetSteeringWheelPositionRight");
    EXPECT_EQ(Pref("steeringwheel_position"), "right");
    EXPECT_TRUE(Active("Canvas/SettingCarColor"));
    EXPECT_FALSE(Active("Canvas/MainMenu"));
    EXPECT_EQ(Text("Canvas/SettingCarColor/CarColorTitle"), "Wähle die Farbe deines Autos");
    EXPECT_EQ(Pref("first_start"), "true");

    Tap("Canvas/SettingCarColor/ClickCarColorButton_3");
    Tap("Canvas/SettingCarColor/ClickCarColorButton_7");
    EXPECT_EQ(Sprite("Canvas/SettingCarColor/CarBay/CarBoxBody"), "car_body_7");
    EXPECT_EQ(PrefInt("car_color"), 0);  // nothing stored before OK
    Tap("Canvas/SettingCarColor/SelectCarColor.ClickOkButton");
    EXPECT_EQ(PrefInt("car_color"), 7);
    EXPECT_EQ(Pref("first_start"), "false");
    EXPECT_TRUE(Active("Canvas/MainMenu"));
    EXPECT_TRUE(Active("Canvas/MainBackGround"));
    EXPECT_FALSE(Active("Canvas/OptionBackGround"));
    EXPECT_FALSE(Active("Canvas/SettingCarColor"));
    EXPECT_EQ(Text("Canvas/MainMenu/MainTitleText"), "Fahrschule");
    EXPECT_EQ(Text("Canvas/MainMenu/PerformCredit/CreditMenuButtonText"), "Mitwirkende");
    EXPECT_TRUE(Music().isPlaying());

    // The credits: the multi-line entry on several lines, without its quotes.
    Tap("Canvas/MainMenu/PerformCredit");
    const std::string credits = Text("Canvas/CreditMenu/CreditText");
    EXPECT_EQ(credits, game::ContentText::MultiLineEntry(MenuLines("deutsch")[13]));
    EXPECT_NE(credits.find('\n'), std::string::npos);
    EXPECT_EQ(credits.find('"'), std::string::npos);
    EXPECT_FALSE(Active("Canvas/CreditMenu/CreditTextTMP"));
}

TEST_F(Menus, CancelKeepsTheTappedLanguageStored) {
    Launch("MainMenu", "free_parking");
    Frames(2);
    Tap("Canvas/SelectLanguage/LanguageButtons/ClickLanguage_7");
    Tap("Canvas/SelectLanguage/LanguageCheckBox/ClickLanguageCancle");
    EXPECT_EQ(Pref("language"), "japanese");
    EXPECT_TRUE(Active("Canvas/SelectLanguage/LanguageButtons"));
    EXPECT_FALSE(Active("Canvas/SelectLanguage/LanguageCheckBox"));
    // The texts were not reloaded: that only happens on OK.
    EXPECT_EQ(Text("Canvas/MainMenu/MainTitleText"), MenuLines("english")[2]);
    Tap("Canvas/SelectLanguage/LanguageButtons/ClickLanguage_17");
    EXPECT_EQ(Pref("language"), "Indonesian");
    Tap("Canvas/SelectLanguage/LanguageCheckBox/ClickLanguageOk");
    ExpectMenuIn("Indonesian", 17);
}

TEST_F(Menus, OptionsComeBackToTheOptionsInTheNewLanguage) {
    Launch("MainMenu", "free_parking", {1920, 1080}, R"({"first_start": "false", "car_color": 5})");
    Frames(2);
    Tap("Canvas/MainMenu/PerformOption");
    EXPECT_EQ(dm().prevSourceOption, "option");
    EXPECT_TRUE(Active("Canvas/OptionBackGround"));
    Tap("Canvas/OptionMenu/ClickLaunguageSelect");
    EXPECT_TRUE(Active("Canvas/SelectLanguage/LanguageButtons"));
    Tap("Canvas/SelectLanguage/LanguageButtons/ClickLanguage_8");
    Tap("Canvas/SelectLanguage/LanguageCheckBox/ClickLanguageOk");
    EXPECT_TRUE(Active("Canvas/OptionMenu"));
    EXPECT_FALSE(Active("Canvas/SelectFirstSteeringWheelPosition"));
    ExpectMenuIn("russian", 8);

    // The car colour from the options: the stored colour shows, OK without a tap keeps it.
    Tap("Canvas/OptionMenu/ClickCarClolorSelect");
    EXPECT_EQ(Sprite("Canvas/SettingCarColor/CarBay/CarBoxBody"), "car_body_5");
    Tap("Canvas/SettingCarColor/SelectCarColor.ClickOkButton");
    EXPECT_EQ(PrefInt("car_color"), 5);
    EXPECT_TRUE(Active("Canvas/OptionMenu"));
    EXPECT_FALSE(Active("Canvas/MainMenu"));
    EXPECT_EQ(Pref("first_start"), "false");

    Tap("Canvas/OptionMenu/ClickOptionOk");
    EXPECT_TRUE(Active("Canvas/MainMenu"));
    EXPECT_TRUE(Active("Canvas/MainBackGround"));
    EXPECT_EQ(Text("Canvas/MainMenu/MainTitleText"), MenuLines("russian")[2]);
}

// Sound off mutes every active source at once; the music fades for 0.1 s and stops. Sound on
// unmutes them and starts the music from its beginning.
TEST_F(Menus, SoundOffMutesEverySourceAndStopsTheMusic) {
    Launch("MainMenu", "free_parking", {2636, 1080}, R"({"first_start": "false"})");
    Frames(2);
    ASSERT_TRUE(Music().isPlaying());
    Tap("Canvas/MainMenu/PerformOption");
    EXPECT_EQ(Sprite("Canvas/OptionMenu/ClickSoundOn"), "checkbox_on");
    EXPECT_FALSE(Comp<engine::AudioSource>("Audio/CheckAudio").isPlaying());  // opening is silent
    game->input().FingerDown(40, Centre("Canvas/OptionMenu/ClickSoundOff"));
    Frames(1);
    game->input().FingerUp(40, Centre("Canvas/OptionMenu/ClickSoundOff"));
    Frames(1);
    EXPECT_EQ(Pref("sound_mute"), "true");
    for (const char* source : {"Audio/CheckAudio", "Audio/SoundOnAudio", "Audio/MainMusicAudio"})
        EXPECT_TRUE(Comp<engine::AudioSource>(source).mute()) << source;
    EXPECT_TRUE(Music().isPlaying());
    EXPECT_LT(Music().volume(), 1.0f);
    EXPECT_EQ(Sprite("Canvas/OptionMenu/SoundIcon"), "icon_sound_off");
    EXPECT_EQ(Sprite("Canvas/OptionMenu/ClickSoundOff"), "checkbox_on");
    Seconds(0.1);
    EXPECT_FALSE(Music().isPlaying());
    EXPECT_FLOAT_EQ(Music().volume(), 1.0f);

    Tap("Canvas/OptionMenu/ClickSoundOn");
    EXPECT_EQ(Pref("sound_mute"), "false");
    EXPECT_FALSE(Music().mute());
    EXPECT_TRUE(Music().isPlaying());
    EXPECT_LT(Music().time(), 0.1f);
    EXPECT_TRUE(Comp<engine::AudioSource>("Audio/SoundOnAudio").isPlaying());
}

TEST_F(Menus, OpeningWithSoundOffKeepsTheMusicOff) {
    Launch("MainMenu", "free_parking", {2636, 1080}, R"({"first_start": "false", "sound_mute": "true"})");
    Frames(2);
    EXPECT_FALSE(Music().isPlaying());
    Tap("Canvas/MainMenu/PerformOption");
    EXPECT_EQ(Sprite("Canvas/OptionMenu/ClickSoundOff"), "checkbox_on");
    EXPECT_EQ(Sprite("Canvas/OptionMenu/SoundIcon"), "icon_sound_off");
    Seconds(0.2);
    EXPECT_FALSE(Music().isPlaying());
    EXPECT_FALSE(Comp<engine::AudioSource>("Audio/CheckAudio").isPlaying());
}

TEST_F(Menus, StartCountsAnAdAtOnceAndLeavesAfterTheFade) {
    Launch("MainMenu", "free_parking", {2636, 1080}, R"({"first_start": "false", "ad_count": 1})");
    Frames(2);
    Tap("Canvas/MainMenu/PerformGameStart");
    EXPECT_EQ(PrefInt("ad_count"), 2);
    Seconds(0.3);
    EXPECT_EQ(SceneName(), "MainMenu");
    EXPECT_NEAR(Music().volume(), 0.5f, 0.06f);
    Seconds(0.35);
    EXPECT_EQ(SceneName(), "SelectStage");
}

// The lesson buttons lead to the lecture, free parking straight to driving, the title button back without
// counting an ad.
TEST_F(Menus, StageButtonsChooseTheirStage) {
    Launch("SelectStage", "free_parking", {2636, 1080}, R"({"ad_count": 0})");
    Tap("Canvas/LessonGroup2/ClickStage2_3");
    EXPECT_EQ(dm().satageNow, "2_3");
    EXPECT_EQ(PrefInt("ad_count"), 1);
    EXPECT_EQ(SceneName(), "PlayVideo");

    Launch("SelectStage", "free_parking", {2636, 1080}, R"({"ad_count": 0})");
    Tap("Canvas/ClickStageFreeParking");
    EXPECT_EQ(dm().satageNow, "free_parking");
    EXPECT_EQ(SceneName(), "PlayCar");

    Launch("SelectStage", "free_parking", {2636, 1080}, R"({"ad_count": 0})");
    Tap("Canvas/ClickTitle");
    EXPECT_EQ(SceneName(), "MainMenu");
    EXPECT_EQ(PrefInt("ad_count"), 0);
}

TEST_F(Menus, EveryLessonShowsWhatItTeaches) {
    Launch("SelectStage", "free_parking", {2636, 1080}, R"({"language": "japanese"})");
    const char* groups[] = {"1", "1", "2", "2", "2", "2", "3", "3", "3", "3", "3", "3"};
    const char* ids[] = {"1_1", "1_2", "2_1", "2_2", "2_3", "2_4", "3_1", "3_2", "3_3", "3_4", "3_5", "3_6"};
    for (int i = 0; i < 12; ++i) {
        const std::string button = std::string("Canvas/LessonGroup") + groups[i] + "/ClickStage" + ids[i];
        EXPECT_EQ(Text(button + "/LessonName"), game::GameText(std::string("lesson_") + ids[i])) << button;
        EXPECT_NE(Text(button + "/LessonName"), std::string("lesson_") + ids[i]);
    }
    const Lines lines = SelectLines("japanese");
    EXPECT_EQ(Text("Canvas/BoxLTR/LecturBoxLow1Text"), lines[2]);
    EXPECT_EQ(Text("Canvas/ClickStageFreeParking/ButtonFreeParkingText"),
              game::ContentText::MultiLineEntry(lines[5]));
    EXPECT_TRUE(Active("Canvas/BoxLTR"));
    EXPECT_FALSE(Active("Canvas/BoxRTL"));
}

// Arabic: the credits in the rich text label with the right-to-left font, the lesson box's
// right-to-left variant; every other label is a text label with the Arabic entry of the list.
TEST_F(Menus, ArabicTakesTheRightToLeftVariants) {
    Launch("MainMenu", "free_parking", {2636, 1080}, R"({"first_start": "false", "language": "arabic"})");
    Frames(2);
    ExpectMenuIn("arabic", 6);
    Tap("Canvas/MainMenu/PerformCredit");
    EXPECT_TRUE(Active("Canvas/CreditMenu/CreditTextTMP"));
    EXPECT_FALSE(Active("Canvas/CreditMenu/CreditText"));
    auto& rich = Comp<engine::RichTextLabel>("Canvas/CreditMenu/CreditTextTMP");
    EXPECT_EQ(rich.text, game::ContentText::MultiLineEntry(MenuLines("arabic")[13]));
    EXPECT_EQ(rich.font, game::RichTextRtlFont());
    EXPECT_TRUE(rich.isRightToLeftText);

    Launch("SelectStage", "free_parking", {2636, 1080}, R"({"language": "arabic"})");
    EXPECT_TRUE(Active("Canvas/BoxRTL"));
    EXPECT_FALSE(Active("Canvas/BoxLTR"));
    const Lines lines = SelectLines("arabic");
    EXPECT_EQ(Text("Canvas/BoxRTL/LecturBoxLow1TextRTL"), lines[2]);
    EXPECT_EQ(Text("Canvas/ClickStageFreeParking/ButtonFreeParkingTextRTL"),
              game::ContentText::MultiLineEntry(lines[5]));
    EXPECT_EQ(Text("Canvas/ClickStageFreeParking/ButtonFreeParkingText"), "");  // the unused variant
    EXPECT_EQ(Comp<engine::TextLabel>("Canvas/BoxRTL/LecturBoxLow1TextRTL").font, game::LabelFontFor(6));
}

// The first lesson's first-visit look shows on the very first visit only, in this run or after.
TEST_F(Menus, FirstVisitLookOnlyOnceEver) {
    Launch("SelectStage", "free_parking", {2636, 1080}, R"({"first_start": "false"})");
    EXPECT_EQ(Sprite("Canvas/LessonGroup1/ClickStage1_1"), "stage_button_first");
    EXPECT_EQ(Pref("first_lecture"), "false");
    Tap("Canvas/ClickTitle");
    Frames(2);
    Comp<engine::Button>("Canvas/MainMenu/PerformGameStart").Click();
    Seconds(0.7);
    ASSERT_EQ(SceneName(), "SelectStage");
    EXPECT_EQ(Sprite("Canvas/LessonGroup1/ClickStage1_1"), "stage_button");
    // The next run of the game, on the same preference file.
    const std::string prefs = "{\"first_lecture\": \"" + Pref("first_lecture") + "\"}";
    Launch("SelectStage", "free_parking", {2636, 1080}, prefs);
    EXPECT_EQ(Sprite("Canvas/LessonGroup1/ClickStage1_1"), "stage_button");
}

// Android's request and split-and-trim, and the other platforms' line reading, give the same
// labels for the screen files as they are written.
TEST_F(Menus, AndroidAndOtherPlatformsShowTheSameTexts) {
    for (const char* language : {"english", "deutsch", "japanese", "arabic", "Indonesian"}) {
        SCOPED_TRACE(language);
        std::vector<std::string> texts[2];
        std::string loading[2];
        int i = 0;
        for (auto platform : {engine::PlatformKind::Android, engine::PlatformKind::Other}) {
            Launch("MainMenu", "free_parking", {2636, 1080},
                   std::string(R"({"first_start": "false", "language": ")") + language + "\"}", false,
                   platform);
            // The request completes on the data folder's worker, in real time.
            for (int f = 0; f < 500 && dm().selectStageLoadingText == "Loading"; ++f) {
                Frames(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            for (const MenuLabel& l : kMenuLabels) texts[i].push_back(Text(l.path));
            loading[i++] = dm().selectStageLoadingText;
        }
        EXPECT_EQ(texts[0], texts[1]);
        EXPECT_EQ(loading[0], loading[1]);
        ExpectMenuIn(language, game::FontIndexOf(language));
    }
}

// The menu's widening and the Android column, by the screen's shape and the platform.
TEST_F(Menus, MenuColumnFollowsTheScreenAndThePlatform) {
    struct Case {
        std::pair<int, int> size;
        engine::PlatformKind platform;
        float xMin, xMax, startYMin;
        bool exitShown;
    };
    const Case cases[] = {
        {{1920, 1080}, engine::PlatformKind::Other, 0.37f, 0.63f, 0.47f, false},
        {{2400, 1080}, engine::PlatformKind::Other, 0.4f, 0.6f, 0.47f, false},
        {{2160, 1080}, engine::PlatformKind::Other, 0.4f, 0.6f, 0.47f, false},
        {{2636, 1080}, engine::PlatformKind::Android, 0.4f, 0.6f, 0.55f, true},
        {{2636, 1080}, engine::PlatformKind::IPhone, 0.4f, 0.6f, 0.47f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.first) + "x" + std::to_string(c.size.second));
        Launch("MainMenu", "free_parking", c.size, R"({"first_start": "false"})", false, c.platform);
        Frames(10);  // an Android read arrives in a later frame
        for (const char* b : {"PerformGameStart", "PerformOption", "PerformCredit", "QuitGame"}) {
            auto& rt = Comp<engine::RectTransform>(std::string("Canvas/MainMenu/") + b);
            EXPECT_NEAR(rt.anchorMin().x, c.xMin, 1e-5) << b;
            EXPECT_NEAR(rt.anchorMax().x, c.xMax, 1e-5) << b;
        }
        EXPECT_NEAR(Comp<engine::RectTransform>("Canvas/MainMenu/PerformGameStart").anchorMin().y,
                    c.startYMin, 1e-5);
        EXPECT_EQ(Active("Canvas/MainMenu/QuitGame"), c.exitShown);
    }
}

}  // namespace

namespace {

// The real program, its dumps and its log.
struct MenuRuns : scenario::Run {
    // A copy of the data folder whose screen files the test changes.
    std::string DataCopy() {
        const std::filesystem::path copy = dir / "data";
        std::filesystem::create_directories(copy);
        for (const char* part : {"sprites", "Texts", "Subtitle", "services.json"}) {
            std::filesystem::copy(std::filesystem::path(DS_DATA_DIR) / part, copy / part,
                                  std::filesystem::copy_options::recursive);
        }
        return copy.string();
    }
    Result Play(const std::string& args, const std::string& data = DS_DATA_DIR) {
        return Game(
            "--headless --fixed-dt 0.0166667 --prefs " + Path("prefs.json") + " --data " + data + " " + args,
            false);
    }
    static std::string TextOf(const nlohmann::json& dump, const std::string& path) {
        const auto o = Object(dump, path);
        return o.is_object() && o.contains("text") ? o["text"].get<std::string>() : "<none>";
    }
};

// The selection screen's ad decision by network and stored count.
TEST_F(MenuRuns, SelectionAdDecision) {
    struct Case {
        int count;
        bool network;
        bool interstitial, banner;
        int countAfter;
    };
    const Case cases[] = {
        {2, true, false, true, 2},   {3, true, true, false, 0},   {2, false, false, false, 2},
        {3, false, false, false, 3}, {5, false, false, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.network ? " with network" : " without network"));
        WriteFile("prefs.json", "{\"ad_count\": " + std::to_string(c.count) + "}");
        // Android: a platform with ad units (the desktop's "unused" ones load nothing).
        auto r = Play(std::string("--platform android --scene SelectStage --seconds 0.3 --network ") +
                      (c.network ? "on" : "off") + " --dump-state " + Path("state.json"));
        ASSERT_EQ(r.status, 0) << r.output;
        const auto state = ReadJson("state.json");
        EXPECT_EQ(Object(state, "Canvas/InterstitialAdmob").is_object(), c.interstitial);
        EXPECT_EQ(Object(state, "Canvas/BannerAdmob").is_object(), c.banner);
        // The full-screen ad covers the screen with its backdrop while it loads.
        EXPECT_EQ(Object(state, "Canvas/InterstitialAdmobBackGround").is_object(), c.interstitial);
        EXPECT_EQ(state["prefs"]["ad_count"], c.countAfter);
    }
}

// A missing, a short and a binary file: each label shows the English text for the lines its
// file lacks, and one log line names the file.
TEST_F(MenuRuns, DamagedContentFilesShowEnglishForWhatTheyLack) {
    const std::string data = DataCopy();
    const std::string folder = data + "/Subtitle/Cotents/ContentsMainMenu/";
    std::filesystem::remove(folder + "contents_mainmenu_korean.txt");
    {
        std::ofstream(folder + "contents_mainmenu_deutsch.txt", std::ios::binary)
            << "x\ny\nFahrschule\nStarten\n";
        std::ofstream bin(folder + "contents_mainmenu_japanese.txt", std::ios::binary);
        for (int i = 0; i < 600; ++i) bin << static_cast<char>((i * 37) % 256);
    }
    const Lines english = MenuLines("english");
    struct Case {
        const char* language;
        const char* logged;
        int ownLines;  // lines 0.. that come from the language's own file
    };
    for (const Case& c : {Case{"korean", "is missing", 0}, Case{"deutsch", "has 4 of its 15 lines", 4},
                          Case{"japanese", "is not UTF-8 text", 0}}) {
        // Android's reading of the same files is ContentFileLoad's (a headless run of the program
        // may end before the data folder's worker has answered).
        for (const char* platform : {"other"}) {
            SCOPED_TRACE(std::string(c.language) + " on " + platform);
            WriteFile("prefs.json",
                      std::string(R"({"first_start": "false", "language": ")") + c.language + "\"}");
            auto r = Play(std::string("--platform ") + platform + " --seconds 0.5 --log " + Path("log.txt") +
                              " --dump-state " + Path("state.json"),
                          data);
            ASSERT_EQ(r.status, 0) << r.output;
            const auto state = ReadJson("state.json");
            EXPECT_EQ(TextOf(state, "Canvas/MainMenu/MainTitleText"),
                      c.ownLines > 2 ? "Fahrschule" : english[2]);
            EXPECT_EQ(TextOf(state, "Canvas/MainMenu/PerformOption/OptionMenuButtonText"), english[4]);
            EXPECT_EQ(state["dataManager"]["selectStageLoadingText"], english[14]);
            std::ifstream log(Path("log.txt"));
            std::string line;
            int naming = 0;
            while (std::getline(log, line)) {
                if (line.find(std::string("contents_mainmenu_") + c.language + ".txt") != std::string::npos) {
                    ++naming;
                    EXPECT_NE(line.find(c.logged), std::string::npos) << line;
                }
            }
            EXPECT_EQ(naming, 1);
        }
    }
}

// A stored language that is a path never becomes one: English files, font index 0.
TEST_F(MenuRuns, AStoredLanguageThatIsAPathReadsEnglish) {
    WriteFile("prefs.json", R"({"first_start": "false", "language": "../../x"})");
    auto r = Play("--seconds 0.5 --log " + Path("log.txt") + " --dump-state " + Path("state.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto state = ReadJson("state.json");
    EXPECT_EQ(TextOf(state, "Canvas/MainMenu/MainTitleText"), MenuLines("english")[2]);
    EXPECT_EQ(state["prefs"]["language"], "../../x");
    EXPECT_EQ(r.output.find("refused"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("is not one of the game's languages"), std::string::npos) << r.output;
}

// A free-parking caption stored with quotes and a backslash-n shows on two lines; a backslash-n
// in a row of the lesson box stays as the two characters.
TEST_F(MenuRuns, FreeParkingCaptionOnTwoLines) {
    const std::string data = DataCopy();
    std::ofstream(data + "/Subtitle/Cotents/ContentsSelectStage/contents_selectstage_english.txt",
                  std::ios::binary)
        << "a\nb\nRow one\\nstays\nRow two\nRow three\n\"\"Free\\nparking\"\"\n";
    WriteFile("prefs.json", R"({"ad_count": 0})");
    auto r = Play("--scene SelectStage --seconds 0.3 --dump-state " + Path("state.json"), data);
    ASSERT_EQ(r.status, 0) << r.output;
    const auto state = ReadJson("state.json");
    EXPECT_EQ(TextOf(state, "Canvas/ClickStageFreeParking/ButtonFreeParkingText"), "Free\nparking");
    EXPECT_EQ(TextOf(state, "Canvas/BoxLTR/LecturBoxLow1Text"), "Row one\\nstays");
    EXPECT_EQ(TextOf(state, "Canvas/BoxLTR/LecturBoxLow3Text"), "Row three");
}

}  // namespace
