/*
 * World objects are drawn through the scene, the camera and the render system, and the resulting
 * pixels and counters are checked. The tests place quads, sprites and lines in world units, render
 * a frame, and read back pixels at places worked out from the view: 5 pixels to a world unit,
 * world origin at pixel (100, 50), y growing upwards. The later tests drive the engine loop
 * instead and count frames, to tell when one is drawn, skipped or not asked for. Objects stay in
 * the scene for the whole test, so loops that create new ones for each case hide the old ones
 * before going on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/LineRenderer.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/unit/engine/render/support/RenderTestSupport.h"

namespace {

using engine::Color;
using engine::LineRenderer;
using engine::QuadRenderer;
using engine::SceneObject;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;
using namespace rendertest;

// Both helpers create a new object with one renderer on it and return that renderer, so a test can
// go on changing it, or reach its object through sceneObject(), after the call.
class WorldPassTest : public WorldTest {
protected:
    QuadRenderer& Quad(const std::string& name, Vec3 at, Vec2 size, Color color, int order = 0) {
        QuadRenderer& q = Create(name, at).AddComponent<QuadRenderer>();
        q.size = size;
        q.color = color;
        q.sortingOrder = order;
        return q;
    }
    SpriteRenderer& SpriteAt(const std::string& name, const engine::Sprite& s, Vec3 at, Vec2 size,
                             float rotation = 0) {
        // The renderer holds its sprite by shared pointer, so each call wraps a copy of its own
        // and two renderers made from the same sprite share nothing through it.
        SpriteRenderer& r = Create(name, at, rotation).AddComponent<SpriteRenderer>();
        r.sprite = std::make_shared<engine::Sprite>(s);
        r.size = size;
        return r;
    }
};

TEST_F(WorldPassTest, HigherSortingOrderIsDrawnOnTopAndTiesGoToTheLaterObject) {
    struct Case {
        const char* name;
        int firstOrder, secondOrder;
        Color expected;  // the first object is red, the second blue
    };
    const Case cases[] = {
        {"second higher", 0, 1, kBlue},
        {"first higher", 1, 0, kRed},
        {"negative orders", -5, -6, kRed},
        {"tie: created later wins", 3, 3, kBlue},
    };
    for (const Case& c : cases) {
        // Mixed kinds: a sprite first, then a quad, both covering the centre.
        const engine::Sprite redSprite = WriteSprite("red", SplitSvg(10, 10, "#ff0000", "#ff0000"));
        // Both objects are 4 x 4 units, or 20 x 20 pixels about (100, 50), so the one pixel read
        // there shows whichever was drawn last.
        SpriteRenderer& first = SpriteAt("first", redSprite, {0, 0}, {4, 4});
        first.sortingOrder = c.firstOrder;
        QuadRenderer& second = Quad("second", {0, 0}, {4, 4}, kBlue, c.secondOrder);
        Render();
        EXPECT_TRUE(Near(Pixel(100, 50), c.expected, 0.05f)) << c.name << ": " << Pixel(100, 50);
        // Objects left active would still cover the centre in the next case: the red sprite of
        // order 1 from "first higher" would hide the blue quad of order -6 and the test would no
        // longer tell the two apart.
        first.sceneObject().SetActive(false);
        second.sceneObject().SetActive(false);
    }
}

// Creation order is line, ground, marking, but the orders 2, -10 and 5 ask for ground, line,
// marking. Drawn as created, the ground, which is 200 x 100 pixels, would cover the line.
TEST_F(WorldPassTest, SortingOrderBeatsCreationOrderAcrossKinds) {
    LineRenderer& line = Create("line").AddComponent<LineRenderer>();
    line.SetPositions({{-10, 0}, {10, 0}});
    line.widthWorld = 2;
    line.color = kGreen;
    line.sortingOrder = 2;
    Quad("ground", {0, 0}, {40, 20}, kWhite, -10);
    Quad("marking", {0, 0}, {2, 2}, kRed, 5);
    Render();
    // The marking spans x 90..110 and the line x 50..150, both y 45..55. So x 80 at the same
    // height shows the line alone, and y 80 shows bare ground.
    EXPECT_TRUE(Near(Pixel(100, 50), kRed));   // marking over the line
    EXPECT_TRUE(Near(Pixel(80, 50), kGreen));  // line over the ground
    EXPECT_TRUE(Near(Pixel(80, 80), kWhite));  // ground over the background
}

// The rectangles follow from position, pivot, turn and scale. With the pivot at (0, 0), the object
// at (4, 2) puts the sprite's lower left corner on pixel (120, 60), so it reaches to (140, 70).
// The quarter turn swaps 20 x 10 for 10 x 20 about the centre.
TEST_F(WorldPassTest, SpriteFollowsItsObjectsTransform) {
    const engine::Sprite sprite = WriteSprite("white", SplitSvg(10, 10, "#ffffff", "#ffffff"));
    struct Case {
        const char* name;
        Vec3 position;
        float rotation;
        Vec2 pivot;
        float parentScale;
        // The sprite's screen rectangle (left, bottom, right, top) in pixels.
        int left, bottom, right, top;
    };
    // Size 4 x 2 world units: 20 x 10 pixels at the centre (100, 50).
    const Case cases[] = {
        {"centred", {0, 0}, 0, {0.5f, 0.5f}, 1, 90, 45, 110, 55},
        {"moved", {4, 2}, 0, {0.5f, 0.5f}, 1, 110, 55, 130, 65},
        {"pivot at its corner", {4, 2}, 0, {0, 0}, 1, 120, 60, 140, 70},
        {"quarter turn", {0, 0}, 90, {0.5f, 0.5f}, 1, 95, 40, 105, 60},
        {"scaled by the parent", {0, 0}, 0, {0.5f, 0.5f}, 2, 80, 40, 120, 60},
    };
    for (const Case& c : cases) {
        SceneObject& parent = Create("parent");
        // The scale is set on the parent alone, so the sprite can only double in size by taking
        // its parent's transform into account.
        parent.transform().SetLocalScale({c.parentScale, c.parentScale, 1});
        SceneObject& o = Create("sprite", c.position, c.rotation, &parent);
        SpriteRenderer& r = o.AddComponent<SpriteRenderer>();
        r.sprite = std::make_shared<engine::Sprite>(sprite);
        r.size = {4, 2};
        r.pivot = c.pivot;
        Render();
        // Just inside and just outside each edge, at the rectangle's middle.
        const int midX = (c.left + c.right) / 2, midY = (c.bottom + c.top) / 2;
        // The right and top edges are exclusive, hence the uneven offsets. For x 90..110 the
        // samples are 91 and 108 inside, 88 and 111 outside, each leaving one pixel next to the
        // edge unread, where blending may soften the colour.
        EXPECT_TRUE(Near(Pixel(c.left + 1, midY), kWhite, 0.05f)) << c.name << " left";
        EXPECT_TRUE(Near(Pixel(c.right - 2, midY), kWhite, 0.05f)) << c.name << " right";
        EXPECT_TRUE(Near(Pixel(midX, c.bottom + 1), kWhite, 0.05f)) << c.name << " bottom";
        EXPECT_TRUE(Near(Pixel(midX, c.top - 2), kWhite, 0.05f)) << c.name << " top";
        EXPECT_TRUE(Near(Pixel(c.left - 2, midY), kBlack, 0.05f)) << c.name << " beyond left";
        EXPECT_TRUE(Near(Pixel(c.right + 1, midY), kBlack, 0.05f)) << c.name << " beyond right";
        EXPECT_TRUE(Near(Pixel(midX, c.bottom - 2), kBlack, 0.05f)) << c.name << " beyond bottom";
        EXPECT_TRUE(Near(Pixel(midX, c.top + 1), kBlack, 0.05f)) << c.name << " beyond top";
        // Hiding the parent hides the sprite under it. Left visible, it would colour pixels that
        // the next case expects to be black.
        parent.SetActive(false);
    }
}

// Unflipped, the first sprite is red on its left half and the second red on its upper half, so the
// expected colours are the reverse of the pictures as written.
TEST_F(WorldPassTest, FlipsMirrorTheSprite) {
    const engine::Sprite lr = WriteSprite("lr", SplitSvg(20, 20, "#ff0000", "#0000ff"));
    const engine::Sprite tb = WriteSprite("tb", TopBottomSvg(20, 20, "#ff0000", "#0000ff"));
    SpriteRenderer& a = SpriteAt("a", lr, {-10, 0}, {6, 6});
    SpriteRenderer& b = SpriteAt("b", tb, {10, 0}, {6, 6});
    a.flipX = true;
    b.flipY = true;
    Render();
    // a spans x 35..65, b spans x 135..165; both y 35..65.
    EXPECT_TRUE(Near(Pixel(58, 50), kRed, 0.05f));
    EXPECT_TRUE(Near(Pixel(42, 50), kBlue, 0.05f));
    EXPECT_TRUE(Near(Pixel(150, 40), kRed, 0.05f));
    EXPECT_TRUE(Near(Pixel(150, 60), kBlue, 0.05f));
}

TEST_F(WorldPassTest, TurningTheCameraTurnsTheWorldTheOtherWay) {
    const engine::Sprite lr = WriteSprite("lr", SplitSvg(20, 20, "#ff0000", "#0000ff"));
    // One sprite serves all the cases, since only the camera turns. It covers 40 x 40 pixels, so
    // samples 15 pixels from the centre fall well within a half.
    SpriteAt("s", lr, {0, 0}, {8, 8});
    struct Case {
        float cameraDeg;
        Vec2 redAt, blueAt;
    };
    const Case cases[] = {
        {0, {85, 50}, {115, 50}},
        {90, {100, 65}, {100, 35}},  // the world turns -90: its west side comes up
        {-90, {100, 35}, {100, 65}},
        {180, {115, 50}, {85, 50}},
    };
    for (const Case& c : cases) {
        // The rotation is set outright rather than added to, so the cases do not depend on their
        // order.
        cameraObject_->transform().SetRotation(c.cameraDeg);
        Render();
        EXPECT_TRUE(Near(Pixel(static_cast<int>(c.redAt.x), static_cast<int>(c.redAt.y)), kRed, 0.05f))
            << "camera " << c.cameraDeg;
        EXPECT_TRUE(Near(Pixel(static_cast<int>(c.blueAt.x), static_cast<int>(c.blueAt.y)), kBlue, 0.05f))
            << "camera " << c.cameraDeg;
    }
}

TEST_F(WorldPassTest, CameraBackgroundFillsTheScreenAndNoCameraLeavesTheClearColour) {
    // The camera's background is what shows while a camera is active; the renderer's own clear
    // colour comes through only once the camera is switched off below.
    camera_->backgroundColor = Color::RGBA8(40, 90, 40);
    Render();
    EXPECT_TRUE(Near(Pixel(3, 3), Color::RGBA8(40, 90, 40)));
    renderer().SetClearColor(Color::RGBA8(9, 9, 9));
    // The quad covers pixel (100, 50), so finding the clear colour there proves that the world was
    // left out and not merely the background.
    Quad("q", {0, 0}, {4, 4}, kRed);
    cameraObject_->SetActive(false);
    Render();
    EXPECT_TRUE(Near(Pixel(3, 3), Color::RGBA8(9, 9, 9)));
    EXPECT_TRUE(Near(Pixel(100, 50), Color::RGBA8(9, 9, 9)));  // no camera, no world
}

TEST_F(WorldPassTest, OnlyActiveEnabledRenderersAreDrawnAndOffScreenOnesAreCulled) {
    QuadRenderer& hidden = Quad("hidden", {-10, 0}, {2, 2}, kRed);
    QuadRenderer& disabled = Quad("disabled", {0, 0}, {2, 2}, kRed);
    Quad("far", {500, 0}, {2, 2}, kRed);
    // Centred on pixel x 200, it spans 195..205. Partly visible must count as visible, and pixel
    // 198 lies in the part that shows.
    Quad("edge", {20, 0}, {2, 2}, kGreen);  // half on screen at the right edge
    Quad("shown", {10, 0}, {2, 2}, kBlue);
    hidden.sceneObject().SetActive(false);
    disabled.SetEnabled(false);
    Render();
    EXPECT_TRUE(Near(Pixel(50, 50), kBlack));
    EXPECT_TRUE(Near(Pixel(100, 50), kBlack));
    EXPECT_TRUE(Near(Pixel(150, 50), kBlue));
    EXPECT_TRUE(Near(Pixel(198, 50), kGreen));
    // The counters belong to the render just made, so they are read before the next one. Drawn are
    // "edge" and "shown", culled is "far"; the inactive and the disabled quad count as neither.
    const engine::Renderer::Stats s = renderer().stats();
    EXPECT_EQ(s.drawn, 2);
    EXPECT_EQ(s.culled, 1);

    // A destroyed object leaves the world at the end of its frame.
    SceneObject& shown = *engine_.scenes().FindObject("shown");
    // Destroying only takes effect with EndOfFrame, which is called by hand here before the render
    // that must no longer show the quad.
    engine_.scenes().Destroy(shown);
    engine_.scenes().EndOfFrame();
    Render();
    EXPECT_TRUE(Near(Pixel(150, 50), kBlack));
}

TEST_F(WorldPassTest, LineIsDrawnInWorldOrLocalSpace) {
    LineRenderer& world = Create("world", {0, 5}).AddComponent<LineRenderer>();
    // The object stands at y 5, yet these points are used as they are: the line lies at y 0, pixel
    // rows 45..55. That is why row 46 is green and row 56 black.
    world.SetPositions({{-15, 0}, {15, 0}});
    world.widthWorld = 2;  // 10 px
    world.color = kGreen;
    LineRenderer& local = Create("local", {0, 5}).AddComponent<LineRenderer>();
    local.SetPositions({{-15, -10}, {15, -10}});
    local.widthWorld = 2;
    local.color = kRed;
    local.useWorldSpace = false;  // drawn at y = 5 - 10 = -5
    Render();
    EXPECT_TRUE(Near(Pixel(100, 50), kGreen));  // world y 0
    EXPECT_TRUE(Near(Pixel(100, 46), kGreen));
    EXPECT_TRUE(Near(Pixel(100, 56), kBlack));
    EXPECT_TRUE(Near(Pixel(100, 25), kRed));    // world y -5
    EXPECT_TRUE(Near(Pixel(100, 75), kBlack));  // not at y +5
}

TEST_F(WorldPassTest, FramesRenderThroughTheLoopOnlyWhenAskedTo) {
    engine::Renderer& r = renderer();
    const uint64_t before = r.frameCount();
    engine_.loop().Frame(0.02f);
    EXPECT_EQ(r.frameCount(), before);  // the fixture turned per-frame rendering off
    system_->SetRenderEveryFrame(true);
    // The quad is there to be moved between the two frames. An unchanged second frame would be
    // skipped, and the count would rise by one instead of two.
    QuadRenderer& quad = Quad("mover", {0, 0}, {4, 4}, kBlue);
    engine_.loop().Frame(0.02f);
    quad.transform().SetLocalPosition({1, 0, 0});
    engine_.loop().Frame(0.02f);
    EXPECT_EQ(r.frameCount(), before + 2);
    system_->SetRenderEveryFrame(false);
    // An explicit render counts even with per-frame rendering off and nothing changed since the
    // last frame.
    system_->RenderNow();
    EXPECT_EQ(r.frameCount(), before + 3);
}

// A frame that would draw what is on the screen already is left undrawn, until anything it draws
// changes: a place, a colour, an object shown or hidden.
TEST_F(WorldPassTest, AnUnchangedFrameIsNotDrawnAgain) {
    engine::Renderer& r = renderer();
    system_->SetRenderEveryFrame(true);
    QuadRenderer& quad = Quad("still", {0, 0}, {4, 4}, kBlue);
    engine_.loop().Frame(0.02f);
    // Both counters are taken after a first drawn frame, which gives the following ones something
    // to be equal to.
    const uint64_t drawn = r.frameCount();
    const uint64_t skipped = r.stats().framesSkipped;
    for (int i = 0; i < 5; ++i) engine_.loop().Frame(0.02f);
    EXPECT_EQ(r.frameCount(), drawn);
    EXPECT_EQ(r.stats().framesSkipped, skipped + 5);
    // The changes build on one another and run in this order: the quad must be hidden before
    // showing it again is a change at all.
    const std::vector<std::function<void()>> changes = {
        [&] {
            quad.transform().SetLocalPosition({0.5f, 0, 0});
        },
        [&] { quad.color = kRed; },
        [&] { quad.sceneObject().SetActive(false); },
        [&] { quad.sceneObject().SetActive(true); },
        [&] {
            quad.size = {5, 4};
        },
    };
    uint64_t expected = drawn;
    // Each change gets two frames: the first must raise the count, the second must leave it. Five
    // changes therefore end at drawn + 5.
    for (const auto& change : changes) {
        change();
        engine_.loop().Frame(0.02f);
        EXPECT_EQ(r.frameCount(), ++expected) << "a change is drawn";
        engine_.loop().Frame(0.02f);
        EXPECT_EQ(r.frameCount(), expected) << "and then left alone";
    }
    // The last loop frame was skipped, so this reads what an earlier one drew. The quad, now 5
    // units wide about x 0.5, spans pixels 90..115 and still covers the centre.
    EXPECT_EQ(r.ReadPixel(r.width() / 2, r.height() / 2).r, kRed.r)
        << "the last drawn frame is the current one";
    // With skipping off, the same unchanged scene is drawn once more.
    system_->SetSkipUnchangedFrames(false);
    engine_.loop().Frame(0.02f);
    EXPECT_EQ(r.frameCount(), expected + 1);
}

TEST_F(WorldPassTest, ServicesLiveAsLongAsTheSystem) {
    EXPECT_EQ(engine::Renderer::Current(), &renderer());
    EXPECT_EQ(engine::SpriteLibrary::Current(), &system_->sprites());
    EXPECT_EQ(engine_.GetService<engine::RenderSystem>(), system_.get());
    // The system is destroyed in the middle of the test, while the engine lives on. Both Current()
    // pointers must then be null, and the loop must still run a frame without it.
    system_.reset();
    EXPECT_EQ(engine::Renderer::Current(), nullptr);
    EXPECT_EQ(engine::SpriteLibrary::Current(), nullptr);
    // The render hook went with it.
    engine_.loop().Frame(0.02f);
}

}  // namespace
