#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

bool Near(Color a, Color b, float tol = 0.04f) {
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
}

const Color kGreen = Color::RGBA8(0x3f, 0xd0, 0x7a);
const Color kYellow = Color::RGBA8(0xff, 0xb0, 0x20);
const Color kRed = Color::RGBA8(0xe5, 0x48, 0x4d);

// A 400x200 headless frame: a green panel stretched over the screen, the wheel sprite kept
// square at the left, a yellow badge turned 30 degrees at the right, a caption across the top,
// and a red cover that is hidden and must not show.
TEST(CanvasDraw, OverlayShowsImagesAndTextAtTheirRectangles) {
    DataFolder data(DS_DATA_DIR);
    Input input;
    Engine eng;
    eng.SetService<Input>(&input);
    Renderer::Options options;
    options.headless = true;
    options.width = 400;
    options.height = 200;
    RenderSystem render(eng, options, &data);
    ASSERT_TRUE(render.renderer().ok());
    UISystem ui(eng);

    auto element = [](Scene& s, const char* name, SceneObject& parent) -> RectTransform& {
        return s.CreateObject(name, &parent).AddComponent<RectTransform>();
    };
    eng.scenes().Register("T", [&](Scene& s) {
        SceneObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();

        RectTransform& panel = element(s, "Panel", canvas);
        panel.SetAnchors({0, 0}, {1, 1});
        panel.SetSizeDelta({-20, -20});
        panel.sceneObject().AddComponent<Image>().color = kGreen;

        RectTransform& wheel = element(s, "Wheel", canvas);
        wheel.SetAnchors({0, 0}, {0, 0});
        wheel.SetAnchoredPosition({90, 85});
        wheel.SetSizeDelta({150, 110});
        auto& wheelImage = wheel.sceneObject().AddComponent<Image>();
        wheelImage.sprite = SpriteLibrary::Current()->Get("wheel");
        wheelImage.preserveAspect = true;

        RectTransform& badge = element(s, "Badge", canvas);
        badge.SetAnchors({1, 0}, {1, 0});
        badge.SetAnchoredPosition({-90, 80});
        badge.SetSizeDelta({100, 60});
        badge.transform().SetLocalRotation(30);
        badge.sceneObject().AddComponent<Image>().color = kYellow;

        RectTransform& caption = element(s, "Caption", canvas);
        caption.SetAnchors({0, 1}, {1, 1});
        caption.SetPivot({0.5f, 1});
        caption.SetAnchoredPosition({0, -14});
        caption.SetSizeDelta({-40, 40});
        auto& label = caption.sceneObject().AddComponent<TextLabel>();
        label.text = "Drive safely";
        label.fontSize = 28;
        label.alignment = TextAlign::Center;

        RectTransform& cover = element(s, "Cover", canvas);
        cover.SetAnchors({0, 0}, {1, 1});
        cover.SetSizeDelta({0, 0});
        cover.sceneObject().AddComponent<Image>().color = kRed;
        cover.sceneObject().SetActive(false);
    });
    ASSERT_TRUE(eng.scenes().LoadSceneNow("T"));
    eng.loop().Frame(1.0f / 60);

    std::filesystem::create_directories(std::string(DS_BINARY_DIR) + "/screenshots");
    const std::string shot = std::string(DS_BINARY_DIR) + "/screenshots/ui_demo.png";
    ASSERT_TRUE(render.renderer().SaveScreenshot(shot));
    EXPECT_TRUE(std::filesystem::exists(shot));

    Renderer& r = render.renderer();
    EXPECT_TRUE(Near(r.ReadPixel(200, 100), kGreen)) << "panel between the wheel and the badge";
    EXPECT_FALSE(Near(r.ReadPixel(5, 5), kGreen)) << "the panel is inset by 10 px";
    EXPECT_TRUE(Near(r.ReadPixel(310, 80), kYellow)) << "badge centre";
    // Inside the unturned badge's box, outside the turned one: the turn was drawn.
    EXPECT_TRUE(Near(r.ReadPixel(357, 105), kGreen)) << "corner cut by the turn";
    // The wheel's sprite is kept square: 110 px across in a 150 px wide box. Stretched, its dark
    // rim would cross x = 30; kept square, the rim is at x = 37..48 and x = 30 shows the panel.
    EXPECT_TRUE(Near(r.ReadPixel(30, 85), kGreen)) << "left of the square wheel";
    EXPECT_FALSE(Near(r.ReadPixel(42, 85), kGreen)) << "the square wheel's rim";
    EXPECT_FALSE(Near(r.ReadPixel(90, 85), kGreen)) << "the wheel's hub";
    // Some caption pixels are far brighter than the panel.
    int bright = 0;
    for (int y = 150; y < 186; y += 2) {
        for (int x = 120; x < 280; x += 2) {
            const Color c = r.ReadPixel(x, y);
            if (c.r + c.g + c.b > 2.4f) ++bright;
        }
    }
    EXPECT_GT(bright, 20) << "caption text drawn";
    for (Vec2 p : {Vec2{200, 100}, Vec2{310, 80}, Vec2{90, 85}}) {
        EXPECT_FALSE(Near(r.ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y)), kRed))
            << "hidden cover drawn";
    }
}

}  // namespace
