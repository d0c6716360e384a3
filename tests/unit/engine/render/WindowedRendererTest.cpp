#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TileLayer.h"
#include "tests/unit/engine/render/support/RenderTestSupport.h"

namespace {

using engine::Renderer;
using namespace rendertest;

// The window back end, on whatever video driver the environment gives (the offscreen one in the
// test runs). A window's back buffer is gone once presented, so this checks that the frame can
// still be read and saved afterwards.
class WindowedRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Renderer::Options options;
        options.width = 160;
        options.height = 90;
        options.vsync = false;
        renderer_ = std::make_unique<Renderer>(options, nullptr);
        if (!renderer_->ok()) GTEST_SKIP() << "no window on this video driver";
    }
    std::unique_ptr<Renderer> renderer_;
    TempDir dir_;
};

TEST_F(WindowedRendererTest, FrameIsReadableAfterItWasPresented) {
    ASSERT_NE(renderer_->window(), nullptr);
    EXPECT_EQ(renderer_->width(), 160);
    EXPECT_EQ(renderer_->height(), 90);
    renderer_->SetClearColor(kBlue);
    const int id = renderer_->AddPass(0, [](Renderer& r) { r.DrawQuad(Rect(0, 0, 40, 20), kGreen); });
    renderer_->RenderFrame();
    renderer_->RemovePass(id);

    EXPECT_TRUE(Near(renderer_->ReadPixel(10, 10), kGreen)) << renderer_->ReadPixel(10, 10);
    EXPECT_TRUE(Near(renderer_->ReadPixel(10, 30), kBlue)) << renderer_->ReadPixel(10, 30);
    EXPECT_TRUE(Near(renderer_->ReadPixel(100, 10), kBlue));

    const std::string png = dir_ / "window.png";
    ASSERT_TRUE(renderer_->SaveScreenshot(png));
    SDL_Surface* shot = IMG_Load(png.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 160);
    EXPECT_EQ(shot->h, 90);
    SDL_FreeSurface(shot);
}

// Drawn straight into the window (the software renderer), a tile layer lands in the window's
// pixels like any other drawing, and a repaint shows the same frame again; the same holds for a
// GPU window's frame texture.
TEST_F(WindowedRendererTest, TileLayersLandInTheFrameAndARepaintKeepsIt) {
    engine::TileLayer layer;
    layer.SetPixelsPerUnit(1);
    layer.DrawQuad({engine::Vec2{20, 10}, {20, 50}, {70, 50}, {70, 10}}, kRed);
    renderer_->SetClearColor(kBlue);
    const int id = renderer_->AddPass(0, [&](Renderer& r) {
        r.DrawQuad(Rect(100, 0, 160, 90), kGreen);
        r.DrawTileLayer(layer, [](engine::Vec2 w) { return w; });
    });
    renderer_->RenderFrame();
    renderer_->RemovePass(id);
    for (int repaint = 0; repaint < 2; ++repaint) {
        SCOPED_TRACE(repaint ? "after a repaint" : "as drawn");
        EXPECT_TRUE(Near(renderer_->ReadPixel(40, 30), kRed)) << renderer_->ReadPixel(40, 30) << " "
                                                              << renderer_->backendName();
        EXPECT_TRUE(Near(renderer_->ReadPixel(10, 30), kBlue)) << renderer_->ReadPixel(10, 30);
        EXPECT_TRUE(Near(renderer_->ReadPixel(130, 30), kGreen)) << renderer_->ReadPixel(130, 30);
        renderer_->Repaint();
    }
}

// With a graphics device OpenGL is asked what draws, and a CPU rasteriser is put aside for the
// software renderer; without one it is never asked.
TEST(WindowedRendererChoice, OpenGlIsAskedOnlyWhereAGraphicsDeviceIsAndPutAsideWhenItIsACpu) {
    TempDir dev;
    WriteFile(dev.path() / "dri" / "renderD128", "");
    struct Case {
        std::string deviceFolder;
        const char* reason;
    };
    for (const Case& c : {Case{dev.path().string(), "the accelerated renderer is a CPU rasteriser"},
                          Case{(dev.path() / "none").string(), "no graphics device to draw with"}}) {
        SCOPED_TRACE(c.deviceFolder);
        std::string line;
        const int sink = engine::Log::AddSink([&line](engine::Log::Level, std::string_view text) {
            if (text.rfind("renderer: ", 0) == 0) line = std::string(text);
        });
        Renderer::Options options;
        options.width = 64;
        options.height = 48;
        options.vsync = false;
        options.deviceFolder = c.deviceFolder;
        Renderer r(options, nullptr);
        engine::Log::RemoveSink(sink);
        if (!r.ok()) GTEST_SKIP() << "no window on this video driver";
        if (std::string(c.reason).find("CPU") != std::string::npos && line.find("CPU rasteriser") == std::string::npos &&
            r.backendName() != "software")
            GTEST_SKIP() << "this video driver's OpenGL runs on a GPU: " << line;
        EXPECT_EQ(r.backendName(), "software");
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
}

TEST_F(WindowedRendererTest, ResizeFollowsTheWindow) {
    SDL_SetWindowSize(renderer_->window(), 200, 120);
    renderer_->OnResize(200, 120);
    EXPECT_EQ(renderer_->width(), 200);
    EXPECT_EQ(renderer_->height(), 120);
    const int id = renderer_->AddPass(0, [](Renderer& r) { r.DrawQuad(Rect(180, 100, 200, 120), kRed); });
    renderer_->RenderFrame();
    renderer_->RemovePass(id);
    EXPECT_TRUE(Near(renderer_->ReadPixel(190, 110), kRed));
}

}  // namespace
