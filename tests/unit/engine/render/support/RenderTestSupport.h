/*
 * Gives render tests temporary data folders, small SVG sprites, colour comparison and two fixtures
 * that draw without a window. HeadlessTest drives a bare Renderer: a test hands Frame a draw
 * function, then reads the resulting pixels. WorldTest builds an Engine with a RenderSystem and a
 * camera; its tests place objects with Create, call Render and read with Pixel. Both fixtures
 * write sprites into their own temporary folder, which must outlive the renderer that was given
 * it, so the order of their members matters.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/LogCapture.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace engine {
// Declared in namespace engine so that argument-dependent lookup finds it when GoogleTest prints
// the values of a failed comparison. Channels are scaled from 0..1, so a red of 1 prints as 255.
inline std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "rgba(" << c.r * 255 << ", " << c.g * 255 << ", " << c.b * 255 << ", " << c.a * 255 << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Vec2& v) {
    return os << "(" << v.x << ", " << v.y << ")";
}
}  // namespace engine

namespace rendertest {

// A fresh directory under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string; path_
        // is taken only after that.
        std::string pattern = (std::filesystem::temp_directory_path() / "ds_render_XXXXXX").string();
        // A constructor cannot use the ASSERT macros, which return a value-less result, so the
        // failure is recorded without leaving.
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        path_ = pattern;
    }
    ~TempDir() {
        // With an error code remove_all reports a failure instead of throwing it; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the directory while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this function; the
// calling test goes on with the failure recorded.
inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << file;
}

// An SVG of w x h whose left half is `left` and right half `right` (CSS colours).
inline std::string SplitSvg(int w, int h, const std::string& left, const std::string& right) {
    // Integer division, so pass an even width: w = 8 gives two rectangles 4 wide at x = 0 and x =
    // 4, which together fill the image.
    const std::string half = std::to_string(w / 2);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\">" +
           "<rect x=\"0\" y=\"0\" width=\"" + half + "\" height=\"" + std::to_string(h) + "\" fill=\"" +
           left + "\"/>" + "<rect x=\"" + half + "\" y=\"0\" width=\"" + half + "\" height=\"" +
           std::to_string(h) + "\" fill=\"" + right + "\"/></svg>";
}

// An SVG of w x h with the top half `top` and the bottom half `bottom`.
inline std::string TopBottomSvg(int w, int h, const std::string& top, const std::string& bottom) {
    // SVG's y axis points down, so the rectangle at y = 0 is the top one. The height should be
    // even, as h = 8 gives rectangles at y = 0 and y = 4, each 4 high.
    const std::string half = std::to_string(h / 2);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\"><rect x=\"0\" y=\"0\" width=\"" + std::to_string(w) + "\" height=\"" +
           half + "\" fill=\"" + top + "\"/><rect x=\"0\" y=\"" + half + "\" width=\"" + std::to_string(w) +
           "\" height=\"" + half + "\" fill=\"" + bottom + "\"/></svg>";
}

using LogCapture = testsupport::LogCapture;

// Compares each channel on its own, alpha included. The default lets 8-bit values differ by 2
// steps, since 2/255 is within 2.5/255, but not by 3.
inline bool Near(engine::Color a, engine::Color b, float tolerance = 2.5f / 255) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

inline constexpr engine::Color kBlack = engine::Color::RGBA8(0, 0, 0);
inline constexpr engine::Color kRed = engine::Color::RGBA8(255, 0, 0);
inline constexpr engine::Color kGreen = engine::Color::RGBA8(0, 255, 0);
inline constexpr engine::Color kBlue = engine::Color::RGBA8(0, 0, 255);
inline constexpr engine::Color kWhite = engine::Color::RGBA8(255, 255, 255);
inline constexpr engine::Color kMagenta = engine::Color::RGBA8(255, 0, 255);

// Upright rectangle corners BL, TL, TR, BR from its left, bottom, right and top edges.
inline std::array<engine::Vec2, 4> Rect(float left, float bottom, float right, float top) {
    // With y pointing up the corners run clockwise: Rect(0, 0, 2, 1) gives (0, 0), (0, 1), (2, 1),
    // (2, 0).
    return {engine::Vec2{left, bottom}, engine::Vec2{left, top}, engine::Vec2{right, top},
            engine::Vec2{right, bottom}};
}

// A headless renderer of a small size over a temporary data folder.
class HeadlessTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 100;

    // dir_ is declared before data_, so the directory already exists when its path is used here.
    HeadlessTest() : data_(std::make_unique<engine::DataFolder>(dir_.path().string())) {}

    // The renderer is made here and not in the constructor because a virtual call made there would
    // not reach a derived fixture's ConfigureOptions. A failed ASSERT here also keeps the test
    // body from running.
    void SetUp() override {
        engine::Renderer::Options options;
        options.headless = true;
        options.width = kWidth;
        options.height = kHeight;
        // Comes after the defaults, so an override can change any of them before the renderer is
        // built.
        ConfigureOptions(options);
        renderer_ = std::make_unique<engine::Renderer>(options, data_.get());
        ASSERT_TRUE(renderer_->ok());
        renderer_->SetClearColor(kBlack);
    }
    virtual void ConfigureOptions(engine::Renderer::Options&) {}

    // Renders one frame in which `draw` is the only pass.
    void Frame(const std::function<void(engine::Renderer&)>& draw) {
        // The pass is removed again after its frame, so several Frame calls in one test do not
        // draw on top of each other's passes.
        const int id = renderer_->AddPass(0, draw);
        renderer_->RenderFrame();
        renderer_->RemovePass(id);
    }

    // Pixels of the last frame that match `c`.
    int CountPixels(engine::Color c, float tolerance = 2.5f / 255) {
        // Loops over the renderer's own size, not kWidth and kHeight, because ConfigureOptions may
        // have changed it.
        int n = 0;
        for (int y = 0; y < renderer_->height(); ++y) {
            for (int x = 0; x < renderer_->width(); ++x)
                n += Near(renderer_->ReadPixel(x, y), c, tolerance) ? 1 : 0;
        }
        return n;
    }

    // The sprite at data/sprites/<name>.svg after writing `svg` there.
    engine::Sprite WriteSprite(const std::string& name, const std::string& svg, float aspect) {
        // The file goes below the data folder, while the Sprite carries the path relative to that
        // folder.
        WriteFile(dir_.path() / "sprites" / (name + ".svg"), svg);
        return engine::Sprite{name, "sprites/" + name + ".svg", aspect};
    }

    // Members are destroyed in reverse order: the renderer, then the data folder it points to, and
    // the directory on disk last.
    TempDir dir_;
    std::unique_ptr<engine::DataFolder> data_;
    std::unique_ptr<engine::Renderer> renderer_;
};

// An engine with rendering installed at 200 x 100 over a temporary data folder, and a camera at
// the origin showing 20 world units of height: 5 px per unit, world (0, 0) at pixel (100, 50).
class WorldTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 100;

    WorldTest() : data_(std::make_unique<engine::DataFolder>(dir_.path().string())) {
        engine::Renderer::Options options;
        options.headless = true;
        options.width = kWidth;
        options.height = kHeight;
        system_ = std::make_unique<engine::RenderSystem>(engine_, options, data_.get());
        // Frames are drawn on request only, so a test decides through Render when the pixels it
        // reads are made.
        system_->SetRenderEveryFrame(false);
        cameraObject_ = &Create("Main Camera");
        camera_ = &cameraObject_->AddComponent<engine::Camera>();
        // This is half the visible height: 10 shows 20 units, and 100 px / 20 gives 5 px per unit.
        camera_->orthographicSize = 10;
        camera_->backgroundColor = kBlack;
    }

    // Position and rotation are local, so with a parent they are relative to it. The scene owns
    // the object; the caller gets only a reference.
    engine::SceneObject& Create(const std::string& name, engine::Vec3 position = {}, float rotation = 0,
                                engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = engine_.scenes().persistentScene().CreateObject(name, parent);
        o.transform().SetLocalPosition(position);
        o.transform().SetLocalRotation(rotation);
        return o;
    }

    engine::Renderer& renderer() { return system_->renderer(); }
    engine::Color Pixel(int x, int y) { return renderer().ReadPixel(x, y); }
    void Render() { system_->RenderNow(); }

    engine::Sprite WriteSprite(const std::string& name, const std::string& svg) {
        WriteFile(dir_.path() / "sprites" / (name + ".svg"), svg);
        return engine::Sprite{name, "sprites/" + name + ".svg", 1.0f};
    }

    // system_ is built from engine_ and data_, so it is declared after both and destroyed before
    // them.
    TempDir dir_;
    std::unique_ptr<engine::DataFolder> data_;
    engine::Engine engine_;
    std::unique_ptr<engine::RenderSystem> system_;
    engine::SceneObject* cameraObject_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

}  // namespace rendertest
