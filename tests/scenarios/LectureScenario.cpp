#include <algorithm>
// The lecture scene "PlayVideo" played headless on the simulated clock, with real decoding of
// the clips the build films: the playlist, the control panel, the decision dialog, and the
// subtitles against their own timing files.

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/FontStore.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "game/Main/ContentText.h"
#include "game/Main/FontLists.h"
#include "game/Video/SubtitleTrack.h"
#include "game/Video/LectureTapHint.h"
#include "game/Video/VidoeSetup.h"
#include "tests/scenarios/ScenarioRunner.h"
#include "tests/scenarios/SessionFixture.h"
#include "tests/support/LogCapture.h"

namespace game {

// What the tests look at inside the lecture player.
class VidoeSetupProbe {
public:
    static bool isPlayVideo(const VidoeSetup& v) { return v.isPlayVideo; }
    static int videoClipIndex(const VidoeSetup& v) { return v.videoClipIndex; }
    static double playTimeNow(const VidoeSetup& v) { return v.playTimeNow; }
    static const std::string& stageDetailNow(const VidoeSetup& v) { return v.stageDetailNow; }
    static const std::string& subtitleType(const VidoeSetup& v) { return v.subtitleType; }
    static int subtitleOrderSearch(const VidoeSetup& v) { return v.subtitleOrderSearch; }
    static bool subtitleShowNow(const VidoeSetup& v) { return v.subtitleShowNow; }
    static const std::vector<std::string>& subtitleContents(const VidoeSetup& v) {
        return v.subtitleContents;
    }
};

}  // namespace game

namespace {

namespace fs = std::filesystem;
using game::VidoeSetupProbe;
using P = VidoeSetupProbe;

// One subtitle of a clip, as its files give it.
struct Entry {
    double start, end;
    float x0, y0, x1, y1;
    std::string text;
};

std::vector<Entry> EntriesOf(const std::string& data, const std::string& lecture,
                             const std::string& language) {
    engine::DataFolder folder(data);
    std::vector<std::vector<std::string>> files;
    for (const auto& [name, path] : game::VidoeSetup::SubtitlePaths(lecture, language))
        files.push_back(folder.ReadAllLines(path));
    std::vector<Entry> out;
    for (size_t k = 1; k < files[0].size(); ++k) {
        auto num = [&](int f) { return game::SubtitleTrack::Number(files[static_cast<size_t>(f)][k]); };
        out.push_back({num(1), num(2), static_cast<float>(num(3)), static_cast<float>(num(4)),
                       static_cast<float>(num(5)), static_cast<float>(num(6)),
                       game::SubtitleTrack::Text(files[0][k])});
    }
    return out;
}

struct Lecture : scenario::Session {
    game::VidoeSetup& setup() { return Comp<game::VidoeSetup>("VidoeSetup"); }
    engine::VideoPlayer& player() { return Comp<engine::VideoPlayer>("VideoPlayerNow"); }
    bool Active(const std::string& path) {
        engine::SceneObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    bool SubtitleShown() { return Active("Canvas/Subtitle"); }
    std::string SubtitleText() {
        if (Active("Canvas/Subtitle/SubtitleBox/SubtitleText"))
            return Comp<engine::TextLabel>("Canvas/Subtitle/SubtitleBox/SubtitleText").text;
        if (Active("Canvas/Subtitle/SubtitleBox/SubtitleTextRTL"))
            return Comp<engine::RichTextLabel>("Canvas/Subtitle/SubtitleBox/SubtitleTextRTL").text;
        return "";
    }
    // Frames until `done` holds or `maxSec` of game time pass; false on time-out.
    bool RunUntil(const std::function<bool()>& done, double maxSec) {
        for (int i = 0; i < static_cast<int>(maxSec / kDt); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    // A copy of the data folder with only the clips of lesson 1_1, for files a test changes.
    void CopyData() {
        const fs::path copy = dir / "data";
        fs::create_directories(copy);
        for (const auto& e : fs::directory_iterator(DS_DATA_DIR)) {
            if (e.path().filename() == "video") continue;
            fs::copy(e.path(), copy / e.path().filename(), fs::copy_options::recursive);
        }
        fs::create_directories(copy / "video");
        for (const char* clip : {"1_1_1.mp4", "1_1_2.mp4"})
            fs::copy_file(fs::path(DS_DATA_DIR) / "video" / clip, copy / "video" / clip);
        dataDir = copy.string();
    }
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(fs::path(dataDir) / relative, std::ios::binary | std::ios::trunc) << text;
    }
    // Every text shown while clip 1_1_1 plays, with the playback time it first showed at.
    std::map<std::string, double> ShownDuringFirstClip() {
        std::map<std::string, double> shown;
        RunUntil(
            [&] {
                if (SubtitleShown() && !shown.count(SubtitleText()))
                    shown[SubtitleText()] = P::playTimeNow(setup());
                return P::videoClipIndex(setup()) != 0 || SceneName() != "PlayVideo";
            },
            P::stageDetailNow(setup()) == "1_1_1" ? player().length() + 2 : 15);
        return shown;
    }
};

// The whole lesson: the first clip plays to its end, the second follows without a pause and
// plays to its end, and then the driving scene loads. Both clips last as the build filmed them.
TEST_F(Lecture, LessonOneOnePlaysBothClipsToTheirEndAndGoesDriving) {
    Launch("PlayVideo", "1_1");
    EXPECT_TRUE(game->platform().screenSleepDisabled());
    EXPECT_EQ(P::stageDetailNow(setup()), "1_1_1");
    ASSERT_TRUE(player().isPlaying());
    const double first = player().length();
    // A clip ends a moment after its last subtitle has gone.
    EXPECT_NEAR(first, EntriesOf(DS_DATA_DIR, "1_1_1", "english").back().end + 0.2, 0.05);
    EXPECT_FALSE(Active("Canvas/VideoButtons"));
    EXPECT_FALSE(Active("Canvas/DecisionPlayCar"));
    const double t0 = engine::Time::timeAsDouble() - player().time();

    ASSERT_TRUE(RunUntil([&] { return P::videoClipIndex(setup()) == 1; }, first + 2));
    EXPECT_NEAR(engine::Time::timeAsDouble() - t0, first, 2 * kDt);
    EXPECT_EQ(P::stageDetailNow(setup()), "1_1_2");
    EXPECT_TRUE(P::isPlayVideo(setup()));
    Frames(30);
    EXPECT_TRUE(player().isPlaying()) << "a clip that ended by itself is followed at once";
    EXPECT_NEAR(player().time(), 0.5, 2 * kDt);
    const double second = player().length();
    EXPECT_GT(second, 10.0);

    ASSERT_TRUE(RunUntil([&] { return SceneName() == "PlayCar"; }, second + 2));
    EXPECT_NEAR(engine::Time::timeAsDouble() - t0, first + second, 4 * kDt);
    EXPECT_EQ(dm().satageNow, "1_1");
    EXPECT_FALSE(game->platform().screenSleepDisabled()) << "leaving gives the screen's sleep back";
}

// Next on the last clip asks first. No goes back to the paused clip with its panel; yes drives.
TEST_F(Lecture, NextOnTheLastClipAsksWhetherToDrive) {
    Launch("PlayVideo", "2_3");
    Seconds(2);
    Tap("Canvas/ClickTransparency");
    Seconds(0.3);
    EXPECT_FALSE(player().isPlaying());
    EXPECT_FLOAT_EQ(player().GetDirectAudioVolume(0), 0.0f) << "paused after the fade-out";
    ASSERT_TRUE(Active("Canvas/VideoButtons"));
    const double pausedAt = player().time();

    Tap("Canvas/VideoButtons/ClickNext");
    EXPECT_TRUE(Active("Canvas/DecisionPlayCar"));
    EXPECT_FALSE(Active("Canvas/VideoButtons"));
    Tap("Canvas/DecisionPlayCar/ClickDecisionPlayCarNo");
    EXPECT_FALSE(Active("Canvas/DecisionPlayCar"));
    EXPECT_TRUE(Active("Canvas/VideoButtons"));
    EXPECT_FALSE(player().isPlaying());
    EXPECT_DOUBLE_EQ(player().time(), pausedAt);
    EXPECT_EQ(SceneName(), "PlayVideo");

    Tap("Canvas/VideoButtons/ClickNext");
    Tap("Canvas/DecisionPlayCar/ClickDecisionPlayCarYes");
    EXPECT_EQ(SceneName(), "PlayCar");
    EXPECT_EQ(dm().satageNow, "2_3");
}

// On a middle clip, next and previous show the new clip's first 0.2 second and stop there,
// with the panel still up and the new clip's subtitles read.
TEST_F(Lecture, PreviousAndNextShowTheFirstPointTwoSecondsAndPause) {
    Launch("PlayVideo", "1_2");
    Seconds(1);
    Tap("Canvas/ClickTransparency");
    Seconds(0.3);
    Tap("Canvas/VideoButtons/ClickNext");
    EXPECT_EQ(P::videoClipIndex(setup()), 1);
    EXPECT_EQ(P::stageDetailNow(setup()), "1_2_2");
    EXPECT_FALSE(P::isPlayVideo(setup()));
    EXPECT_TRUE(player().isPlaying());
    Seconds(1);
    EXPECT_FALSE(player().isPlaying());
    EXPECT_NEAR(player().time(), 0.2, 2 * kDt);
    EXPECT_TRUE(Active("Canvas/VideoButtons"));
    const auto entries = EntriesOf(DS_DATA_DIR, "1_2_2", "english");
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(SubtitleShown(), entries[0].start <= player().time()) << "the subtitle due at the pause, no other";
    ASSERT_GE(P::subtitleContents(setup()).size(), 2u);
    EXPECT_EQ(P::subtitleContents(setup())[1], entries[0].text);

    Tap("Canvas/VideoButtons/ClickNext");
    Seconds(1);
    EXPECT_EQ(P::stageDetailNow(setup()), "1_2_3");
    EXPECT_NEAR(player().time(), 0.2, 2 * kDt);
    Tap("Canvas/VideoButtons/ClickPrev");
    Seconds(1);
    EXPECT_EQ(P::stageDetailNow(setup()), "1_2_2");
    EXPECT_FALSE(player().isPlaying());
    EXPECT_NEAR(player().time(), 0.2, 2 * kDt);
    Tap("Canvas/VideoButtons/ClickPrev");
    Tap("Canvas/VideoButtons/ClickPrev");
    Seconds(1);
    EXPECT_EQ(P::videoClipIndex(setup()), 0) << "previous on the first clip does nothing";
    Tap("Canvas/VideoButtons/ClickPrev");
    Seconds(0.5);
    EXPECT_EQ(P::videoClipIndex(setup()), 0);
    EXPECT_FALSE(P::isPlayVideo(setup()));

    // Play goes on from there after the fade-in.
    Tap("Canvas/VideoButtons/ClickPlay");
    EXPECT_FALSE(Active("Canvas/VideoButtons"));
    Seconds(0.2);
    EXPECT_TRUE(player().isPlaying());
    EXPECT_FLOAT_EQ(player().GetDirectAudioVolume(0), 1.0f);
}

// Replay: from 0, at full volume, the panel hidden and the subtitle hidden until the clip
// reaches its first entry again.
TEST_F(Lecture, ReplayStartsOverAtFullVolumeWithTheSubtitleHiddenUntilItsFirstEntry) {
    Launch("PlayVideo", "1_1");
    const auto entries = EntriesOf(DS_DATA_DIR, "1_1_1", "english");
    Seconds(5);
    ASSERT_TRUE(SubtitleShown());
    Tap("Canvas/ClickTransparency");
    Seconds(0.3);
    ASSERT_FALSE(player().isPlaying());
    Tap("Canvas/VideoButtons/ClickReplay");
    EXPECT_TRUE(player().isPlaying());
    EXPECT_FLOAT_EQ(player().GetDirectAudioVolume(0), 1.0f);
    EXPECT_FLOAT_EQ(Comp<engine::AudioSource>("VideoPlayerNow").volume(), 1.0f);
    EXPECT_FALSE(Active("Canvas/VideoButtons"));
    EXPECT_FALSE(SubtitleShown());
    EXPECT_LT(player().time(), 2 * kDt);
    ASSERT_TRUE(RunUntil([&] { return SubtitleShown(); }, 3));
    EXPECT_GE(P::playTimeNow(setup()), entries[0].start);
    EXPECT_LT(P::playTimeNow(setup()), entries[0].start + kDt + 1e-6);
    EXPECT_EQ(SubtitleText(), entries[0].text);
}

// Every frame of the first clip: the subtitle on screen is the entry whose span holds the
// playback time, in its own box, and between entries nothing; the header line never shows.
TEST_F(Lecture, SubtitlesComeAndGoAtTheirTimesInTheirBoxes) {
    Launch("PlayVideo", "1_1");
    const auto entries = EntriesOf(DS_DATA_DIR, "1_1_1", "english");
    ASSERT_EQ(entries.size(), 4u);
    std::set<std::string> seen;
    int frames = 0;
    while (P::videoClipIndex(setup()) == 0 && SceneName() == "PlayVideo" && frames < 4000) {
        Frames(1);
        ++frames;
        if (!player().isPlaying()) continue;
        const double t = P::playTimeNow(setup());
        const Entry* due = nullptr;
        for (const Entry& e : entries)
            if (e.start <= t && t <= e.end) due = &e;
        ASSERT_EQ(SubtitleShown(), due != nullptr) << "at " << t;
        if (!due) continue;
        ASSERT_EQ(SubtitleText(), due->text) << "at " << t;
        EXPECT_NE(SubtitleText(), "1_1_1 english");
        const auto& rect = Comp<engine::RectTransform>("Canvas/Subtitle");
        EXPECT_FLOAT_EQ(rect.anchorMin().x, due->x0);
        EXPECT_FLOAT_EQ(rect.anchorMin().y, due->y0) << "unchanged on a screen as wide as the reference";
        EXPECT_FLOAT_EQ(rect.anchorMax().x, due->x1);
        EXPECT_FLOAT_EQ(rect.anchorMax().y, due->y1);
        seen.insert(due->text);
    }
    EXPECT_EQ(seen.size(), entries.size());
}

struct PanelCase {
    const char* name;
    std::pair<int, int> size;
    const char* when;   // tapped in the middle of a subtitle "high" or "low", or in a "gap"
    bool subtitleHigh;  // a subtitle in the upper half is on screen then
};

class PanelPlace : public Lecture, public ::testing::WithParamInterface<PanelCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, PanelPlace,
    ::testing::Values(PanelCase{"HighSubtitle", {2636, 1080}, "high", true},
                      PanelCase{"LowSubtitle", {2636, 1080}, "low", false},
                      PanelCase{"NoSubtitle", {2636, 1080}, "gap", false},
                      PanelCase{"HighSubtitleOnANarrowScreen", {1280, 720}, "high", true},
                      PanelCase{"NoSubtitleOnANarrowScreen", {1280, 720}, "gap", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The panel goes to the bottom of the picture when the subtitle stands in the upper half, else
// to the top; on screens narrower than the picture the strip is mapped onto the picture.
TEST_P(PanelPlace, ThePanelStandsAwayFromTheSubtitle) {
    const PanelCase& c = GetParam();
    // The moment to tap, from the clip's own timing files.
    const auto entries = EntriesOf(DS_DATA_DIR, "2_2_1", "english");
    ASSERT_GE(entries.size(), 2u);
    double atSec = (entries[0].end + entries[1].start) / 2;
    for (const Entry& e : entries)
        if ((std::string(c.when) == "high" && e.y0 >= 0.5f) || (std::string(c.when) == "low" && e.y0 < 0.5f)) {
            atSec = (e.start + e.end) / 2;
            break;
        }
    Launch("PlayVideo", "2_2", c.size);
    ASSERT_TRUE(RunUntil([&] { return P::playTimeNow(setup()) >= atSec; }, atSec + 2));
    EXPECT_EQ(SubtitleShown() && Comp<engine::RectTransform>("Canvas/Subtitle").anchorMin().y >= 0.5f,
              c.subtitleHigh);
    Tap("Canvas/ClickTransparency");
    ASSERT_TRUE(Active("Canvas/VideoButtons"));
    const auto& panel = Comp<engine::RectTransform>("Canvas/VideoButtons");
    float lo = c.subtitleHigh ? 0.05f : 0.8f, hi = c.subtitleHigh ? 0.2f : 0.95f;
    if (static_cast<float>(c.size.first) / static_cast<float>(c.size.second) < 2.4407408f) {
        const auto pic = Corners("Canvas/VideoPicture");
        const float h = static_cast<float>(c.size.second);
        lo = (pic[0].y + (pic[1].y - pic[0].y) * lo) / h;
        hi = (pic[0].y + (pic[1].y - pic[0].y) * hi) / h;
        EXPECT_GT(pic[0].y, 1.0f) << "the picture has bands above and below";
    }
    EXPECT_FLOAT_EQ(panel.anchorMin().x, 0);
    EXPECT_FLOAT_EQ(panel.anchorMax().x, 1);
    EXPECT_NEAR(panel.anchorMin().y, lo, 1e-5);
    EXPECT_NEAR(panel.anchorMax().y, hi, 1e-5);
}

struct SizeCase {
    std::pair<int, int> size;
    int font;
    float padding;
};

TEST_F(Lecture, FontSizeAndPaddingShrinkOnlyOnScreensLowerThan1080) {
    for (const SizeCase& c : {SizeCase{{2636, 1080}, 50, 25}, SizeCase{{1280, 720}, 30, 15},
                              SizeCase{{1920, 1440}, 50, 25}, SizeCase{{1000, 500}, 20, 10}}) {
        SCOPED_TRACE(std::to_string(c.size.first) + "x" + std::to_string(c.size.second));
        Launch("PlayVideo", "1_1", c.size);
        EXPECT_EQ(Comp<engine::TextLabel>("Canvas/Subtitle/SubtitleBox/SubtitleText").fontSize, c.font);
        EXPECT_FLOAT_EQ(Comp<engine::RichTextLabel>("Canvas/Subtitle/SubtitleBox/SubtitleTextRTL").fontSize,
                        static_cast<float>(c.font));
        const auto& group = Comp<engine::VerticalLayoutGroup>("Canvas/Subtitle/SubtitleBox");
        EXPECT_FLOAT_EQ(group.padding.left, c.padding);
        EXPECT_FLOAT_EQ(group.padding.top, c.padding);
        EXPECT_FLOAT_EQ(group.padding.bottom, c.padding);
        EXPECT_FLOAT_EQ(group.padding.right, c.padding);
    }
}

// On a screen narrower than the picture's shape the picture is letterboxed; the subtitle box
// keeps its share of the picture, so its text fits at the smaller font as it does on the
// reference screen.
TEST_F(Lecture, OnALetterboxedScreenTheSubtitleBoxStillHoldsItsText) {
    for (auto size : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2636, 1080}}) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        Launch("PlayVideo", "1_1", size);
        for (int i = 0; i < 12 * 60 && !Get("Canvas/Subtitle").activeSelf(); ++i) Frames(1);
        ASSERT_TRUE(Get("Canvas/Subtitle").activeSelf());
        Frames(1);
        const auto& label = Comp<engine::TextLabel>("Canvas/Subtitle/SubtitleBox/SubtitleText");
        ASSERT_FALSE(label.text.empty());
        const auto c = Corners("Canvas/Subtitle/SubtitleBox/SubtitleText");
        const float lines = 1.0f + static_cast<float>(std::count(label.text.begin(), label.text.end(), '\n'));
        // Each line needs about 1.3 times the font size.
        EXPECT_GE(c[1].y - c[0].y, lines * 1.3f * static_cast<float>(label.fontSize)) << label.text;
    }
}

// The two ways of reading files give the same subtitles at the same times, and neither finds
// fault with the game's own files (Android's split gives a last, empty piece after the final line
// break, which is no entry); on Android the files arrive in later frames and nothing shows before
// all seven are in.
TEST_F(Lecture, BothPlatformsReadTheSameSubtitles) {
    std::map<engine::PlatformKind, std::map<std::string, double>> shown;
    for (auto platform : {engine::PlatformKind::Other, engine::PlatformKind::Android}) {
        SCOPED_TRACE(engine::PlatformKindName(platform));
        testsupport::LogCapture log;
        Launch("PlayVideo", "1_1", {2636, 1080}, "{}", false, platform);
        shown[platform] = ShownDuringFirstClip();
        for (const std::string& line : log.warnings())
            EXPECT_EQ(line.find("subtitle file"), std::string::npos) << line;
    }
    const size_t entries = EntriesOf(DS_DATA_DIR, "1_1_1", "english").size();
    ASSERT_EQ(shown[engine::PlatformKind::Other].size(), entries);
    ASSERT_EQ(shown[engine::PlatformKind::Android].size(), entries);
    for (const auto& [text, at] : shown[engine::PlatformKind::Other]) {
        ASSERT_TRUE(shown[engine::PlatformKind::Android].count(text)) << text;
        EXPECT_NEAR(shown[engine::PlatformKind::Android][text], at, 1e-6) << text;
    }
}

struct DamageCase {
    const char* name;
    const char* file;                 // under Subtitle/ of clip 1_1_1
    std::optional<std::string> text;  // none: the file is removed
    std::vector<int> shown;           // which of entries 1..3 appear
    const char* logged;               // in the one log line that names the file
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedFiles : public Lecture, public ::testing::WithParamInterface<DamageCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFiles,
    ::testing::Values(
        DamageCase{
            "ShortEndTimes", "Box/Box_1_1_1/box_1_1_1_time_end.txt", "h\n3.4\n", {1}, "has 2 of the 4 lines"},
        DamageCase{"MismatchedText",
                   "Cotents/Contents_1_1_1/contents_1_1_1_english.txt",
                   "h\n\"A\"\n\"B\"\n",
                   {1, 2},
                   "has 3 of the 4 lines"},
        DamageCase{"NonNumericStart",
                   "Box/Box_1_1_1/box_1_1_1_time_start.txt",
                   "h\n0.2\nsoon\n6.8\n",
                   {1, 3},
                   "line 3 is not a decimal number"},
        DamageCase{"CommaDecimal",
                   "Box/Box_1_1_1/box_1_1_1_time_start.txt",
                   "h\n0,2\n3,6\n6.8\n",
                   {3},
                   "2 bad line(s) (line 2 is not a decimal number, line 3 is not a decimal number)"},
        DamageCase{"NanAndHex",
                   "Box/Box_1_1_1/box_1_1_1_time_end.txt",
                   "h\nNaN\n0x6.6\n9.6\n",
                   {3},
                   "2 bad line(s)"},
        DamageCase{
            "Infinite", "Box/Box_1_1_1/box_1_1_1_time_start.txt", "h\n0.2\ninf\n6.8\n", {1, 3}, "line 3"},
        DamageCase{"Huge", "Box/Box_1_1_1/box_1_1_1_time_end.txt", "h\n3.4\n6.6\n1e308\n", {1, 2}, "line 4"},
        DamageCase{"NegativeAnchor",
                   "Box/Box_1_1_1/box_1_1_1_anchor_y_min.txt",
                   "h\n-0.03\n0.03\n0.03\n",
                   {2, 3},
                   "line 2 is outside 0 to 1"},
        DamageCase{"ReversedWindow",
                   "Box/Box_1_1_1/box_1_1_1_time_end.txt",
                   "h\n3.4\n3.0\n9.6\n",
                   {1, 3},
                   "line 3 ends before the entry starts"},
        DamageCase{"Truncated",
                   "Box/Box_1_1_1/box_1_1_1_time_start.txt",
                   "h\n0.2\n3",
                   {1, 2},
                   "has 3 of the 4 lines"},
        DamageCase{
            "HeaderOnly", "Box/Box_1_1_1/box_1_1_1_anchor_x_min.txt", "h\n", {}, "has 1 of the 4 lines"},
        DamageCase{"MissingFile", "Box/Box_1_1_1/box_1_1_1_anchor_y_max.txt", std::nullopt, {}, "is missing"},
        DamageCase{"NotText",
                   "Box/Box_1_1_1/box_1_1_1_time_end.txt",
                   std::string("h\n3.4\0\n6.6\n9.6\n", 15),
                   {},
                   "not UTF-8 text"}),
    [](const auto& info) { return std::string(info.param.name); });

// Files that are short, mismatched or hold a bad number: the entries concerned never show, the
// others show as usual, each damaged file is named in one log line, and the clip plays to its
// end. Bad entries are taken out, so that a run of them cannot hide the rest of the clip.
TEST_P(DamagedFiles, ShowOnlyTheEntriesAllFilesAgreeOn) {
    const DamageCase& c = GetParam();
    CopyData();
    // The damage is written against a clip of three entries with these files; the lesson's own
    // timing is the build's and changes with its storyboard.
    const std::string box = "Subtitle/Box/Box_1_1_1/box_1_1_1_";
    Write(box + "time_start.txt", "h\n0.2\n3.6\n6.8\n");
    Write(box + "time_end.txt", "h\n3.4\n6.6\n9.6\n");
    Write(box + "anchor_x_min.txt", "h\n0.25\n0.25\n0.25\n");
    Write(box + "anchor_y_min.txt", "h\n0.03\n0.03\n0.03\n");
    Write(box + "anchor_x_max.txt", "h\n0.73\n0.73\n0.73\n");
    Write(box + "anchor_y_max.txt", "h\n0.21\n0.21\n0.21\n");
    Write("Subtitle/Cotents/Contents_1_1_1/contents_1_1_1_english.txt",
          "1_1_1 english\n\"First entry.\"\n\"Second entry.\"\n\"Third entry.\"\n");
    const auto entries = EntriesOf(dataDir, "1_1_1", "english");
    const std::string relative = std::string("Subtitle/") + c.file;
    if (c.text) {
        Write(relative, *c.text);
    } else {
        fs::remove(fs::path(dataDir) / relative);
    }
    testsupport::LogCapture log;
    Launch("PlayVideo", "1_1");
    const auto shown = ShownDuringFirstClip();
    std::set<std::string> expected;
    for (int k : c.shown) {
        const std::string text = std::string(c.name) == "MismatchedText"
                                     ? std::string(1, "AB"[k - 1])
                                     : entries[static_cast<size_t>(k - 1)].text;
        expected.insert(text);
    }
    std::set<std::string> got;
    for (const auto& [text, at] : shown) got.insert(text);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(P::videoClipIndex(setup()), 1) << "the clip played to its end";
    const std::string name = fs::path(c.file).filename().string();
    EXPECT_EQ(log.CountWith(name), 1u) << ::testing::PrintToString(log.warnings());
    EXPECT_EQ(log.CountWith({name, c.logged}), 1u) << ::testing::PrintToString(log.warnings());
}

TEST_F(Lecture, AStageWithoutALectureGoesOnToDriving) {
    for (const char* stage : {"free_parking", "9_9"}) {
        SCOPED_TRACE(stage);
        Launch("PlayVideo", "1_1");
        dm().satageNow = stage;
        game->engine().scenes().LoadScene("PlayVideo");
        Frames(3);
        EXPECT_EQ(SceneName(), "PlayCar");
    }
}

// A clip that cannot be decoded ends at once, logged once, and the next clip plays.
TEST_F(Lecture, ABrokenClipEndsAtOnceAndTheLectureGoesOn) {
    CopyData();
    Write("video/1_1_1.mp4", "not a video at all");
    testsupport::LogCapture log;
    Launch("PlayVideo", "1_1");
    Frames(3);
    EXPECT_EQ(P::videoClipIndex(setup()), 1);
    EXPECT_TRUE(player().isPlaying());
    EXPECT_EQ(log.CountWith("video 1_1_1"), 1u) << ::testing::PrintToString(log.warnings());
}

// Arabic: the right-to-left rich text label shows the subtitle with the right-to-left font;
// the plain label gets the font of index 6 and stays hidden.
TEST_F(Lecture, ArabicShowsItsSubtitlesInTheRightToLeftLabel) {
    Launch("PlayVideo", "1_1", {2636, 1080}, R"({"language":"arabic"})");
    EXPECT_EQ(P::subtitleType(setup()), "rtl");
    EXPECT_EQ(Comp<engine::RichTextLabel>("Canvas/Subtitle/SubtitleBox/SubtitleTextRTL").font,
              game::RichTextRtlFont());
    EXPECT_EQ(Comp<engine::TextLabel>("Canvas/Subtitle/SubtitleBox/SubtitleText").font,
              game::LabelFontFor(6));
    ASSERT_TRUE(RunUntil([&] { return SubtitleShown(); }, 3));
    EXPECT_TRUE(Active("Canvas/Subtitle/SubtitleBox/SubtitleTextRTL"));
    EXPECT_FALSE(Active("Canvas/Subtitle/SubtitleBox/SubtitleText"));
    EXPECT_FALSE(SubtitleText().empty());
}

TEST_F(Lecture, BackGoesToTheSelection) {
    Launch("PlayVideo", "3_6");
    Seconds(1);
    Tap("Canvas/ClickTransparency");
    Seconds(0.3);
    Tap("Canvas/VideoButtons/ClickBack");
    EXPECT_EQ(SceneName(), "SelectStage");
    EXPECT_FALSE(game->platform().screenSleepDisabled());
}

// Every clip the build made lasts at least as long as its subtitles.
TEST_F(Lecture, EveryClipOutlastsItsSubtitles) {
    for (const auto& lesson : game::VidoeSetup::Lessons()) {
        for (const std::string& lecture : lesson.lectures) {
            SCOPED_TRACE(lecture);
            engine::VideoDecoder d(std::string(DS_DATA_DIR) + "/video/" + lecture + ".mp4", lecture);
            ASSERT_TRUE(d.WaitUntilOpen(10));
            ASSERT_EQ(d.state(), engine::VideoDecoder::State::Ready);
            EXPECT_EQ(d.width(), 1280);
            EXPECT_EQ(d.height(), 524);
            EXPECT_NEAR(d.frameRate(), 30, 1e-6);
            ASSERT_NE(d.audio(), nullptr);
            const auto entries = EntriesOf(DS_DATA_DIR, lecture, "english");
            ASSERT_FALSE(entries.empty());
            EXPECT_LT(entries.back().end, d.lengthSec());
        }
    }
}

}  // namespace

namespace {

// A window made narrower mid-lecture: the picture keeps its shape, with bands above and below,
// and the panel goes onto the picture as it now stands.
TEST_F(Lecture, ThePictureKeepsItsShapeWhenTheWindowIsResized) {
    Launch("PlayVideo", "1_1");
    Seconds(1);
    EXPECT_NEAR(Comp<engine::RectTransform>("Canvas/VideoPicture").size().y, 1080, 0.5);
    game->Resize(1280, 720);
    Frames(1);
    const auto pic = Corners("Canvas/VideoPicture");
    EXPECT_NEAR(pic[2].x - pic[0].x, 1280, 0.5);
    EXPECT_NEAR(pic[1].y - pic[0].y, 1280 * 1080 / 2636.0, 0.5);
    EXPECT_NEAR(pic[0].y, (720 - 1280 * 1080 / 2636.0) / 2, 0.5);
    Tap("Canvas/ClickTransparency");
    const auto& panel = Comp<engine::RectTransform>("Canvas/VideoButtons");
    EXPECT_NEAR(panel.anchorMax().y, (pic[0].y + (pic[1].y - pic[0].y) * 0.95f) / 720, 1e-5);
}

}  // namespace

namespace {

// Scene objects carry the names of the fields that refer to them, and buttons the names of
// their operations, so that scripts can name them.
TEST_F(Lecture, ObjectsAreNamedAfterTheirFieldsAndOperations) {
    Launch("PlayVideo", "1_1");
    for (const char* path : {"VidoeSetup",
                             "VideoPlayerNow",
                             "Canvas/VideoPicture",
                             "Canvas/ClickTransparency",
                             "Canvas/Subtitle",
                             "Canvas/Subtitle/SubtitleBox",
                             "Canvas/Subtitle/SubtitleBox/SubtitleText",
                             "Canvas/Subtitle/SubtitleBox/SubtitleTextRTL",
                             "Canvas/VideoButtons",
                             "Canvas/VideoButtons/ClickBack",
                             "Canvas/VideoButtons/ClickReplay",
                             "Canvas/VideoButtons/ClickPrev",
                             "Canvas/VideoButtons/ClickNext",
                             "Canvas/VideoButtons/ClickPlay",
                             "Canvas/DecisionPlayCar",
                             "Canvas/DecisionPlayCar/DecisionParkingBoxText",
                             "Canvas/DecisionPlayCar/ClickDecisionPlayCarYes",
                             "Canvas/DecisionPlayCar/ClickDecisionPlayCarYes/DecisionParkingYesText",
                             "Canvas/DecisionPlayCar/ClickDecisionPlayCarNo",
                             "Canvas/DecisionPlayCar/ClickDecisionPlayCarNo/DecisionParkingNoText"}) {
        EXPECT_NE(Find(path), nullptr) << path;
    }
}

using LectureProgram = scenario::Run;

// The program itself, scripted: a lesson of one clip, paused by a tap, next, and yes.
TEST_F(LectureProgram, AScriptTapsThroughTheDialogToDriving) {
    WriteFile("script.json", R"([{"t":2,"tap":"ClickTransparency"},{"t":2.5,"tap":"ClickNext"},
        {"t":2.7,"dump":")" + Path("dialog.json") +
                                 R"("},{"t":3,"tap":"ClickDecisionPlayCarYes"}])");
    auto r = Headless("--scene PlayVideo --stage 2_3 --seconds 4 --script " + Path("script.json") +
                      " --dump-state " + Path("end.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto dialog = ReadJson("dialog.json");
    ASSERT_TRUE(dialog.is_object()) << r.output;
    EXPECT_EQ(dialog["scene"], "PlayVideo");
    bool dialogShown = false;
    for (const auto& o : dialog["objects"])
        dialogShown = dialogShown || o["path"] == "Canvas/DecisionPlayCar";
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(ReadJson("end.json")["scene"], "PlayCar");
    EXPECT_EQ(r.output.find("error"), std::string::npos) << r.output;
}

// Arabic with no Arabic text for a clip: the English text stands in, and it reads as English
// does, left to right in the English font; laid out right to left, the sentence started with its
// full stop. The next clip, which has its Arabic text, is right to left again.
TEST_F(Lecture, AnEnglishStandInOnAnArabicScreenReadsLeftToRight) {
    CopyData();
    fs::remove(fs::path(dataDir) / "Subtitle/Cotents/Contents_1_1_1/contents_1_1_1_arabic.txt");
    testsupport::LogCapture log;
    Launch("PlayVideo", "1_1", {2636, 1080}, R"({"language":"arabic"})");
    ASSERT_TRUE(RunUntil([&] { return SubtitleShown(); }, 3));
    const std::string english = EntriesOf(dataDir, "1_1_1", "english")[0].text;
    ASSERT_EQ(SubtitleText(), english);
    ASSERT_EQ(english.back(), '.');

    // The text as the active label lays it out, glyph runs left to right on screen.
    const bool plain = Active("Canvas/Subtitle/SubtitleBox/SubtitleText");
    const std::string path =
        plain ? "Canvas/Subtitle/SubtitleBox/SubtitleText" : "Canvas/Subtitle/SubtitleBox/SubtitleTextRTL";
    const engine::FontSpec face =
        plain ? Comp<engine::TextLabel>(path).Face() : Comp<engine::RichTextLabel>(path).Face();
    const engine::TextStyle style =
        plain ? Comp<engine::TextLabel>(path).Style() : Comp<engine::RichTextLabel>(path).Style();
    const int width = static_cast<int>(Comp<engine::RectTransform>(path).size().x);
    engine::FontStore fonts;
    const engine::TextLayout layout =
        engine::TextLayout::Build(english, face, width, style.align, style.rtl, fonts);
    ASSERT_FALSE(layout.lines().empty());
    const auto& first = layout.lines().front().runs;
    const auto& last = layout.lines().back().runs;
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(first.front().utf8.rfind("With", 0), 0u) << first.front().utf8;
    EXPECT_EQ(last.back().utf8.back(), '.') << last.back().utf8;
    for (const auto& line : layout.lines())
        for (const auto& run : line.runs) EXPECT_FALSE(run.rtl) << run.utf8;
    EXPECT_EQ(face.path, game::LabelFontFor(0).path);
    EXPECT_EQ(log.CountWith("contents_1_1_1_arabic.txt"), 1u) << ::testing::PrintToString(log.warnings());

    // The second clip has its Arabic text: the right-to-left label with its font.
    ASSERT_TRUE(RunUntil([&] { return P::videoClipIndex(setup()) == 1 && SubtitleShown(); }, 45));
    EXPECT_TRUE(Active("Canvas/Subtitle/SubtitleBox/SubtitleTextRTL"));
    EXPECT_FALSE(Active("Canvas/Subtitle/SubtitleBox/SubtitleText"));
    EXPECT_EQ(SubtitleText(), EntriesOf(dataDir, "1_1_2", "arabic")[0].text);
}

}  // namespace

// The lecture shows the controls where the player's own driving screen has them: the clips
// filmed with the wheel on the right for "right", the left set for "left" and "middle".
TEST_F(Lecture, TheClipsAreThoseOfThePlayersWheelSide) {
    for (const auto& [side, folder] : {std::pair<std::string, std::string>{"right", "/video/right/"},
                                       {"left", "/video/"},
                                       {"middle", "/video/"}}) {
        SCOPED_TRACE(side);
        Launch("PlayVideo", "1_2", {2636, 1080}, "{\"steeringwheel_position\":\"" + side + "\"}");
        ASSERT_TRUE(player().clip());
        const std::string path = player().clip()->path;
        EXPECT_NE(path.find(folder + "1_2_1.mp4"), std::string::npos) << path;
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
    }
}

// A new player learns in the first seconds, in their own language, that a tap brings the
// controls; the hint goes after a few seconds, or at once when the controls come up.
TEST_F(Lecture, TheFirstSecondsSayThatATapShowsTheControls) {
    Launch("PlayVideo", "2_3", {2636, 1080}, "{\"language\":\"deutsch\"}");
    ASSERT_TRUE(Active("Canvas/TapHint"));
    EXPECT_EQ(Comp<engine::TextLabel>("Canvas/TapHint/TapHintText").text,
              "Tippe auf das Bild, um die Bedienelemente zu zeigen");
    Seconds(game::LectureTapHint::kShowSec - 1);
    EXPECT_TRUE(Active("Canvas/TapHint"));
    Seconds(1.2);
    EXPECT_FALSE(Active("Canvas/TapHint"));

    Launch("PlayVideo", "2_3");
    ASSERT_TRUE(Active("Canvas/TapHint"));
    EXPECT_EQ(Comp<engine::TextLabel>("Canvas/TapHint/TapHintText").text, "Tap the picture to show the controls");
    Tap("Canvas/ClickTransparency");
    Frames(2);
    EXPECT_TRUE(Active("Canvas/VideoButtons"));
    EXPECT_FALSE(Active("Canvas/TapHint"));
}
