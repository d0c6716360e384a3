/*
 * Runs whole game sessions and checks how they answer the window and the keyboard: pausing,
 * resizing and toggling the key legend. A test launches a scene, sends input or a window change,
 * lets frames pass, and then reads the result back from scene objects, the mixer, the renderer or
 * the stored settings. The fixture's game member carries the session between these steps, and a
 * new Launch gives a test another one to look at.
 */
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/platform/PlayerFiles.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Screen.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using DesktopSession = scenario::Session;

// The window's state reaches the game through the session: a paused game keeps every sound
// where it was and draws nothing, and goes on from the same place.
TEST_F(DesktopSession, APausedGameKeepsItsSoundsAndDrawsNothing) {
    Launch("PlayCar", "free_parking");
    game->render().SetRenderEveryFrame(true);
    // Every running frame draws here, so a frame that does not draw is one that did not run.
    game->render().SetSkipUnchangedFrames(false);
    Seconds(0.5);
    auto& music = Comp<engine::AudioSource>("BackGroudAudio");
    ASSERT_TRUE(music.isPlaying()) << "free parking plays its music";
    // The three readings are taken before the pause. During it they must stay exactly equal;
    // afterwards music and frame count must move on from these same values.
    const float heard = music.time();
    const uint64_t drawn = game->render().renderer().frameCount();
    const double clock = engine::Time::timeAsDouble();

    game->SetPaused(true);
    EXPECT_TRUE(engine::Mixer::Current()->paused());
    Seconds(2);
    EXPECT_EQ(music.time(), heard);
    EXPECT_TRUE(music.isPlaying()) << "paused, not stopped";
    EXPECT_EQ(game->render().renderer().frameCount(), drawn) << "nothing is drawn";
    EXPECT_EQ(engine::Time::timeAsDouble(), clock);

    game->SetPaused(false);
    EXPECT_FALSE(engine::Mixer::Current()->paused());
    Seconds(0.5);
    EXPECT_NEAR(music.time(), heard + 0.5, 0.05) << "on from where it was";
    EXPECT_GT(game->render().renderer().frameCount(), drawn);
}

// The controls' layout follows the window: the lever still shifts where it is drawn now.
TEST_F(DesktopSession, AfterAResizeTheLeverWorksWhereItIsDrawn) {
    Launch("PlayCar", "free_parking");
    game->Resize(1600, 900);
    Frames(2);
    EXPECT_EQ(game->screen().width(), 1600);
    // Corners 0 and 2 lie diagonally opposite, so their mean x is the lever's middle; corners 0
    // and 1 span its height. The corners are read after the resize, so at(62) is 62 percent of the
    // way along the lever as now laid out.
    const auto lever = Corners("Canvas/Gear");
    const float x = (lever[0].x + lever[2].x) / 2;
    auto at = [&](float percent) {
        return engine::Vec2{x, lever[0].y + (lever[1].y - lever[0].y) * percent / 100};
    };
    // Pointer 1 holds the brake until the gear has been checked, while pointer 2 drags the lever.
    Down(1, Centre("Canvas/PedalBreak"));
    Down(2, at(91));
    Move(2, at(62));
    Up(2, at(62));
    EXPECT_EQ(dm().gearPos, "r");
    Up(1, Centre("Canvas/PedalBreak"));
}

}  // namespace

namespace {

struct KeyLegendSession : scenario::Session {
    // A legend object that does not exist counts as not shown, like one hidden by an inactive
    // parent.
    bool LegendShown() {
        engine::SceneObject* o = Find("Canvas/KeyLegend");
        return o && o->activeInHierarchy();
    }
};

TEST_F(KeyLegendSession, TheFirstDriveShowsTheKeysAndHOrF1TogglesThem) {
    Launch("PlayCar", "1_1");
    // Reads the store afresh on each call, so it sees what the last key press wrote.
    auto stored = [this] { return game->learningSettings().store().GetString("key_legend"); };
    EXPECT_TRUE(LegendShown()) << "shown on the first drive";
    EXPECT_EQ(stored(), "false") << "later drives start without it";
    Key(engine::Key::H);
    EXPECT_FALSE(LegendShown());
    Key(engine::Key::F1);
    EXPECT_TRUE(LegendShown());
    EXPECT_EQ(stored(), "true") << "kept as the player left it";
    EXPECT_FALSE(game->prefs().HasKey("key_legend")) << "the preference file keeps the game's own keys";

    struct Case {
        const char* settings;
        engine::PlatformKind platform;
        bool shown;
    };
    const Case cases[] = {
        {R"({"key_legend": "true"})", engine::PlatformKind::Other, true},
        {R"({"key_legend": "false"})", engine::PlatformKind::Other, false},
        {"{}", engine::PlatformKind::Android, false},
        {"{}", engine::PlatformKind::IPhone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // The old session ends before the settings file is replaced, and the temporary stream
        // closes at the end of its statement, so the next Launch finds the complete file.
        game.reset();
        std::ofstream(engine::PlayerFiles((dir / "prefs.json").string())
                          .path(engine::PlayerFiles::Kind::LearningSettings))
            << c.settings;
        Launch("PlayCar", "1_1", {2636, 1080}, "{}", false, c.platform);
        EXPECT_EQ(LegendShown(), c.shown);
        if (c.platform != engine::PlatformKind::Other) {
            Key(engine::Key::H);
            EXPECT_FALSE(LegendShown()) << "no keys on a phone";
        }
    }
}

}  // namespace
