/*
 * Checks how a sprite name becomes a picture on screen: which file it finds, what aspect it gets,
 * and what is shown when nothing usable is found. Tests put their files into the temporary data
 * folder before asking the library for the name. Where drawing matters, the sprite then goes onto
 * a SpriteRenderer component, the world is rendered, and single pixels are compared. Tests of
 * failing names also capture the log, since a bad name has to show the placeholder without
 * flooding the log.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/unit/engine/render/support/RenderTestSupport.h"

namespace {

using engine::SpriteLibrary;
using engine::SpritePtr;
using namespace rendertest;

class SpriteLibraryTest : public WorldTest {
protected:
    SpriteLibrary& library() { return system_->sprites(); }
};

TEST_F(SpriteLibraryTest, AspectComesFromTheFile) {
    struct Case {
        const char* name;
        std::string svg;
        float aspect;
    };
    // The three files give their size in different ways: width and height with a viewBox, a
    // viewBox alone, and width and height alone. The last comes to 22 / 52, about 0.423.
    const Case cases[] = {
        {"body",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="140" height="330" viewBox="0 0 140 330"></svg>)",
         140.0f / 330},
        {"wheel", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 340 340"></svg>)", 1.0f},
        {"tyre", R"(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="52"></svg>)", 22.0f / 52},
    };
    for (const Case& c : cases) {
        WriteFile(dir_.path() / "sprites" / (std::string(c.name) + ".svg"), c.svg);
        const SpritePtr s = library().Get(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->name, c.name);
        EXPECT_EQ(s->path, std::string("sprites/") + c.name + ".svg");
        EXPECT_NEAR(s->aspect, c.aspect, 1e-5) << c.name;
    }
}

TEST_F(SpriteLibraryTest, OneSpritePerName) {
    WriteFile(dir_.path() / "sprites/cone.svg", SplitSvg(10, 10, "#f80", "#f80"));
    EXPECT_EQ(library().Get("cone"), library().Get("cone"));
    // No file is written for "kerb", so this also shows that a name without a picture gets its own
    // sprite and not another name's.
    EXPECT_NE(library().Get("cone"), library().Get("kerb"));
}

TEST_F(SpriteLibraryTest, PngStandsInWhenThereIsNoSvg) {
    // A 4 x 2 PNG written by SDL itself.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    const std::string file = dir_ / "sprites/flag.png";
    // IMG_SavePNG does not create folders, so this one has to exist before the save.
    std::filesystem::create_directories(dir_.path() / "sprites");
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);

    const SpritePtr flag = library().Get("flag");
    EXPECT_EQ(flag->path, "sprites/flag.png");
    // 4 pixels wide by 2 high gives 2.0; the size set below keeps that shape.
    EXPECT_FLOAT_EQ(flag->aspect, 2.0f);
    engine::SpriteRenderer& r = Create("flag").AddComponent<engine::SpriteRenderer>();
    r.sprite = flag;
    r.size = {4, 2};
    Render();
    EXPECT_TRUE(Near(Pixel(100, 50), kGreen, 0.05f));
}

TEST_F(SpriteLibraryTest, MissingSpriteWarnsOnceOverManyFramesAndShowsThePlaceholder) {
    // Capturing starts before the first lookup, so a warning counts whether the lookup or the
    // drawing raises it.
    LogCapture log;
    const SpritePtr missing = library().Get("no_such_sprite");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->name, "no_such_sprite");
    for (int i = 0; i < 3; ++i) library().Get("no_such_sprite");

    engine::SpriteRenderer& a = Create("a", {-5, 0}).AddComponent<engine::SpriteRenderer>();
    engine::SpriteRenderer& b = Create("b", {5, 0}).AddComponent<engine::SpriteRenderer>();
    a.sprite = missing;
    b.sprite = missing;
    a.size = b.size = {4, 4};
    for (int frame = 0; frame < 30; ++frame) Render();

    // One warning in total for four lookups, two components and 30 frames.
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_EQ(log.CountWith("no_such_sprite.svg"), 1u);
    EXPECT_TRUE(Near(Pixel(75, 50), kMagenta));
    EXPECT_TRUE(Near(Pixel(125, 50), kMagenta));
    // Lies between the two sprites, which show at 75 and 125, so the placeholder must not spill
    // beyond its own sprite.
    EXPECT_TRUE(Near(Pixel(100, 50), kBlack));
}

TEST_F(SpriteLibraryTest, PathsThatLeaveTheDataFolderAreRefused) {
    // The file really exists where the name leads: from sprites/, two steps up is the parent of
    // the data folder. The placeholder therefore cannot be explained by a missing file.
    WriteFile(dir_.path().parent_path() / "outside_sprite_test.svg", SplitSvg(10, 10, "#fff", "#fff"));
    LogCapture log;
    const SpritePtr s = library().Get("../../outside_sprite_test");
    engine::SpriteRenderer& r = Create("r").AddComponent<engine::SpriteRenderer>();
    r.sprite = s;
    r.size = {4, 4};
    for (int frame = 0; frame < 5; ++frame) Render();
    EXPECT_TRUE(Near(Pixel(100, 50), kMagenta));
    // The data folder names the refusal; nothing repeats it frame after frame.
    EXPECT_LE(log.warnings().size(), 3u);
    EXPECT_GE(log.CountWith("outside_sprite_test"), 1u);
    // The file lies outside dir_, so it is removed by hand. The checks above are all EXPECT, so a
    // failed one still reaches this line.
    std::filesystem::remove(dir_.path().parent_path() / "outside_sprite_test.svg");
}

}  // namespace
