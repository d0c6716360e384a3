#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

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
