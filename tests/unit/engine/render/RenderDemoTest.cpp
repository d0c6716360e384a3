// A small course scene made of the game's own sprites, rendered headless and saved as a PNG
// (build/screenshots/render_demo.png) so that a person can look at it; the
// checks below pin down the parts a broken renderer would get wrong.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/LineRenderer.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/unit/engine/render/support/RenderTestSupport.h"

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using namespace rendertest;

const std::string kDataDir = std::string(DS_SOURCE_DIR) + "/data";
// The scene is painted with these colours and the pixel checks compare against them, so both sides
// change together.
constexpr Color kGrass = Color::RGBA8(92, 140, 70);
constexpr Color kAsphalt = Color::RGBA8(96, 99, 104);
constexpr Color kTrail = Color::RGBA8(255, 200, 40);

struct DemoSize {
    const char* name;
    int width, height;
    // True unless a case says otherwise, so opening a real window has to be asked for.
    bool headless = true;
};

class RenderDemoTest : public ::testing::TestWithParam<DemoSize> {
protected:
    // Builds data folder, render system and scene in that order, as each step uses the one before.
    // Without the sprites or a usable video driver the test is skipped rather than failed.
    void SetUp() override {
        if (!std::filesystem::exists(kDataDir + "/sprites/car_body_0.svg"))
            GTEST_SKIP() << "no sprites in " << kDataDir;
        data_ = std::make_unique<engine::DataFolder>(kDataDir);
        engine::Renderer::Options options;
        options.headless = GetParam().headless;
        options.vsync = false;
        options.width = GetParam().width;
        options.height = GetParam().height;
        system_ = std::make_unique<engine::RenderSystem>(engine_, options, data_.get());
        // Leaves drawing to the test's own RenderNow call, so the frame it inspects is the one it
        // asked for.
        system_->SetRenderEveryFrame(false);
        if (!system_->renderer().ok()) GTEST_SKIP() << "no window on this video driver";
        BuildScene();
    }

    // Position and rotation are local: with a parent given they are relative to it, otherwise they
    // are in world units and degrees counter-clockwise.
    SceneObject& Create(const std::string& name, Vec3 at, float rotation = 0, SceneObject* parent = nullptr) {
        SceneObject& o = engine_.scenes().persistentScene().CreateObject(name, parent);
        o.transform().SetLocalPosition(at);
        o.transform().SetLocalRotation(rotation);
        return o;
    }
    engine::SpriteRenderer& Sprite(const std::string& sprite, Vec3 at, Vec2 size, float rotation = 0,
                                   int order = 0, SceneObject* parent = nullptr) {
        engine::SpriteRenderer& r =
            Create(sprite, at, rotation, parent).AddComponent<engine::SpriteRenderer>();
        // Looked up in the system's sprite library, so system_ must be set before this is called.
        r.sprite = system_->sprites().Get(sprite);
        r.size = size;
        r.sortingOrder = order;
        return r;
    }
    engine::QuadRenderer& Quad(Vec3 at, Vec2 size, Color color, int order, float rotation = 0) {
        engine::QuadRenderer& q = Create("quad", at, rotation).AddComponent<engine::QuadRenderer>();
        q.size = size;
        q.color = color;
        q.sortingOrder = order;
        return q;
    }

    // Layers are set by sortingOrder, not by the order of creation: asphalt -10, lane dashes -9,
    // kerbs -8, target area -5, trail 1, cones 2, cars 5, tyres 6. The test body reads fixed world
    // points, so moving anything here can break its checks.
    void BuildScene() {
        engine::Camera& camera = Create("Main Camera", {0, 0}).AddComponent<engine::Camera>();
        camera.backgroundColor = kGrass;  // orthographicSize stays 60: 120 units of height

        // Covers y -40 to 40 while the camera shows -60 to 60, which leaves strips of grass above
        // and below.
        Quad({0, 0}, {260, 80}, kAsphalt, -10);
        for (int i = -6; i <= 6; ++i) Quad({i * 20.0f, 0}, {10, 1}, engine::Color::RGBA8(240, 240, 240), -9);
        // Kerbs 20 wide placed every 20 units join without gaps, and their lower side at y = 40
        // meets the asphalt.
        for (int i = -7; i <= 7; ++i) Sprite("kerb", {i * 20.0f, 42}, {20, 4}, 0, -8);
        for (int i = -4; i <= 4; ++i) Sprite("cone", {i * 14.0f, -32}, {4, 4}, 0, 2);
        Sprite("target_area", {70, 18}, {26, 26}, 0, -5);

        // The player's car turned 30 degrees left, its front tyres steering a further 20.
        car_ = &Create("Car", {-30, 8}, 30);
        Sprite("car_body_0", {0, 0}, {14, 33}, 0, 5, car_);
        // As children of the car the tyres add their 20 degrees to its 30, so they stand at 50 in
        // the world. Order 6 puts them above the body's 5.
        for (float side : {-1.0f, 1.0f}) Sprite("tyre", {side * 4.9f, 9.3f}, {2.2f, 5.2f}, 20, 6, car_);

        // A second car parked nose down, mirrored.
        engine::SpriteRenderer& other = Sprite("car_body_3", {70, 18}, {14, 33}, 180, 5);
        other.flipX = true;

        // The path the car came along: a curve ending under its rear.
        engine::LineRenderer& trail = Create("Trail", {}).AddComponent<engine::LineRenderer>();
        // In world units: at 540 pixels for 120 units, 4.5 pixels each, the line is about 3.6
        // pixels thick.
        trail.widthWorld = 0.8f;
        trail.color = kTrail;
        trail.sortingOrder = 1;
        for (int i = 0; i <= 300; ++i) {
            // The float divisor avoids integer division. t = 0 gives (-120, -20), the point the
            // test samples; t = 1 gives x = -30, the car's own x.
            const float t = i / 300.0f;
            trail.AppendPosition({-120 + 90 * t, -20 + 28 * t * t + 4 * std::sin(t * 12)});
        }

        // The overlay the UI module will own, standing in here for its pass.
        overlay_ = system_->renderer().AddPass(100, [](engine::Renderer& r) {
            const float w = static_cast<float>(r.width()), h = static_cast<float>(r.height());
            // Scales the overlay from a 540-pixel-high layout: at 1080 s is 2, so the bar is 112
            // pixels high and the title 60 pixels in size.
            const float s = h / 540.0f;
            engine::FontSpec title;
            title.pixelSize = static_cast<int>(30 * s);
            // Screen y points up, so the bar hangs from h. It is drawn before the texts so that
            // they lie on top of it.
            r.DrawQuad(Rect(0, h - 56 * s, w, h), Color{0, 0, 0, 0.45f});
            r.DrawText("Stage 1-1  Forward parking", title, kWhite, Rect(16 * s, h - 56 * s, w / 2, h),
                       engine::TextAlign::Left, false);
            engine::FontSpec arabic{"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", 0,
                                    static_cast<int>(26 * s)};
            // Right-aligned in the right half, clear of the title in the left half; the last
            // argument marks the text as right-to-left.
            r.DrawText(
                "\xd8\xa7\xd9\x84\xd9\x85\xd8\xb1\xd8\xad\xd9\x84\xd8\xa9 "
                "\xd8\xa7\xd9\x84\xd8\xa3\xd9\x88\xd9"
                "\x84\xd9\x89",
                arabic, kWhite, Rect(w / 2, h - 56 * s, w - 16 * s, h), engine::TextAlign::Right, false,
                true);
        });
    }

    void TearDown() override {
        // TearDown also runs after a skipped SetUp, and system_ is still null if the sprites were
        // not found.
        if (system_) system_->renderer().RemovePass(overlay_);
    }

    // Members are destroyed in reverse order, so system_ goes before the engine and data folder it
    // was given. Keep this order when adding members.
    std::unique_ptr<engine::DataFolder> data_;
    engine::Engine engine_;
    std::unique_ptr<engine::RenderSystem> system_;
    SceneObject* car_ = nullptr;
    int overlay_ = 0;
};

TEST_P(RenderDemoTest, CourseSceneRendersAndIsSaved) {
    // Has to exist before the frame is drawn, or warnings raised while loading sprites and fonts
    // would be missed.
    LogCapture log;
    system_->RenderNow();
    engine::Renderer& r = system_->renderer();
    // The reference case saves as render_demo.png; the others add their name, so the cases do not
    // overwrite each other's picture.
    const std::string suffix =
        std::string(GetParam().name) == "reference" ? "" : "_" + std::string(GetParam().name);
    std::filesystem::create_directories(std::string(DS_BINARY_DIR) + "/screenshots");
    const std::string png = std::string(DS_BINARY_DIR) + "/screenshots/render_demo" + suffix + ".png";
    ASSERT_TRUE(r.SaveScreenshot(png));
    // The streamed message is evaluated on failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();

    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // Takes a world point through the camera to a pixel of the saved frame, which lets the checks
    // below work at both resolutions.
    auto at = [&](Vec3 world) {
        const Vec2 p = camera->WorldToScreenPoint(world);
        return r.ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // The white car's bonnet, turned with the car, and a front tyre over the body.
    const Color bonnet = at(car_->transform().TransformPoint({0, 8}));
    // Local (0, 8) turned by 30 degrees is about (-4, 6.9), so the pixel read is near (-34, 14.9)
    // in the world. A loose threshold is used because the sprite's exact shade is not fixed here.
    EXPECT_TRUE(bonnet.r > 0.8f && bonnet.g > 0.8f && bonnet.b > 0.8f) << bonnet;
    const Color tyre = at(car_->transform().TransformPoint({4.9f, 9.3f}));
    EXPECT_TRUE(tyre.r < 0.3f && tyre.g < 0.3f && tyre.b < 0.3f) << tyre;
    // Grass beyond the asphalt, asphalt between the markings.
    EXPECT_TRUE(Near(at({0, -55}), kGrass, 0.02f));
    // This point is clear of the lane dashes at y = 0 and the cones at y = -32.
    EXPECT_TRUE(Near(at({10, -20}), kAsphalt, 0.02f));
    // The trail passes through its start.
    EXPECT_TRUE(Near(at({-120, -20}), kTrail, 0.02f));
    // Something was written in the title bar.
    int lit = 0;
    for (int x = 0; x < r.width() / 2; x += 2) {
        // The row through the middle of the 56-unit title bar: 512 at a height of 540, 1024 at
        // 1080.
        const Color c = r.ReadPixel(x, r.height() - 28 * r.height() / 540);
        // The bar's black at 0.45 opacity holds whatever lies beneath it to at most 0.55, so a
        // pixel above 0.8 must come from the text.
        lit += c.r > 0.8f && c.g > 0.8f && c.b > 0.8f ? 1 : 0;
    }
    EXPECT_GT(lit, 10);
    std::printf("saved %s\n", png.c_str());
}

// The larger case doubles both sides, so the camera shows the same area at 9 pixels per unit
// instead of 4.5.
INSTANTIATE_TEST_SUITE_P(Sizes, RenderDemoTest,
                         ::testing::Values(DemoSize{"reference", 1318, 540},
                                           DemoSize{"2636x1080", 2636, 1080},
                                           DemoSize{"window", 1318, 540, false}),
                         [](const auto& info) {
                             // Names must be unique within the suite. Anything but the two names
                             // tested here becomes "Double", so another size needs its own branch.
                             const std::string name = info.param.name;
                             return name == "reference" ? std::string("Headless")
                                    : name == "window"  ? "Window"
                                                        : "Double";
                         });

}  // namespace
