#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TileLayer.h"

namespace {

// A course as the game shows it at the reference resolution: ground, markings, about sixty
// sprites (cars, tyres, cones, kerbs, a target) and a long trail.
class CourseScene {
public:
    static constexpr int kTrailPoints = 3600;

    explicit CourseScene(float cameraRotationDeg) : data_(DS_DATA_DIR) {
        engine::Renderer::Options options;
        options.headless = true;
        options.width = 2636;
        options.height = 1080;
        system_ = std::make_unique<engine::RenderSystem>(engine_, options, &data_);
        system_->SetRenderEveryFrame(false);

        camera_ = &Create("Main Camera", {0, 0}, cameraRotationDeg);
        camera_->AddComponent<engine::Camera>();

        Quad({0, 0}, {300, 100}, engine::Color::RGBA8(96, 99, 104), -10);
        for (int i = -7; i <= 7; ++i) Quad({i * 20.0f, 0}, {10, 1}, engine::Color::RGBA8(240, 240, 240), -9);
        for (int i = 0; i < 16; ++i) Sprite("kerb", {-150 + i * 20.0f, 45}, {20, 4}, 0, -8);
        for (int i = 0; i < 24; ++i)
            Sprite("cone", {-110 + i * 9.5f, -35 + (i % 2) * 4.0f}, {4, 4}, i * 15.0f, 2);
        Sprite("target_area", {70, 18}, {26, 26}, 0, -5);
        for (int i = 0; i < 6; ++i) {
            engine::SceneObject& car = Create("Car", {-90 + i * 35.0f, 12}, i * 25.0f);
            Sprite("car_body_" + std::to_string(i), {0, 0}, {14, 33}, 0, 5, &car);
            for (float side : {-1.0f, 1.0f}) Sprite("tyre", {side * 4.9f, 9.3f}, {2.2f, 5.2f}, 15, 6, &car);
        }

        engine::LineRenderer& trail = Create("Trail", {}, 0).AddComponent<engine::LineRenderer>();
        trail.widthWorld = 0.8f;
        trail.color = engine::Color::RGBA8(40, 40, 40, 160);
        for (int i = 0; i < kTrailPoints; ++i) {
            const float t = static_cast<float>(i) / kTrailPoints;
            trail.AppendPosition({-120 + 220 * t, 30 * std::sin(t * 20), 0});
        }
    }

    engine::RenderSystem& system() { return *system_; }
    engine::Transform& camera() { return camera_->transform(); }

private:
    engine::SceneObject& Create(const std::string& name, engine::Vec3 at, float rotation,
                                engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = engine_.scenes().persistentScene().CreateObject(name, parent);
        o.transform().SetLocalPosition(at);
        o.transform().SetLocalRotation(rotation);
        return o;
    }
    void Sprite(const std::string& name, engine::Vec3 at, engine::Vec2 size, float rotation, int order,
                engine::SceneObject* parent = nullptr) {
        auto& r = Create(name, at, rotation, parent).AddComponent<engine::SpriteRenderer>();
        r.sprite = system_->sprites().Get(name);
        r.size = size;
        r.sortingOrder = order;
    }
    void Quad(engine::Vec3 at, engine::Vec2 size, engine::Color color, int order) {
        auto& q = Create("Quad", at, 0).AddComponent<engine::QuadRenderer>();
        q.size = size;
        q.color = color;
        q.sortingOrder = order;
    }

    engine::DataFolder data_;
    engine::Engine engine_;
    std::unique_ptr<engine::RenderSystem> system_;
    engine::SceneObject* camera_ = nullptr;
};

void ReportFrame(benchmark::State& state, engine::Renderer& r) {
    const engine::Renderer::Stats s = r.stats();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawn"] = s.drawn;
    state.counters["culled"] = s.culled;
    state.counters["rasterisations"] = static_cast<double>(s.spriteRasterisations);
}

// One headless frame at 2636 x 1080: the world pass and the software rasteriser, the sprites
// already rasterised (the first frame is rendered before timing).
void BM_HeadlessFrame2636x1080(benchmark::State& state) {
    CourseScene scene(0);
    scene.system().RenderNow();
    for (auto _ : state) scene.system().RenderNow();
    ReportFrame(state, scene.system().renderer());
}
BENCHMARK(BM_HeadlessFrame2636x1080)->Unit(benchmark::kMillisecond);

// The same with the camera turning a little every frame, as it does while the player steers:
// every quad is drawn as triangles, and the sprites' sizes on screen stay put.
void BM_HeadlessFrame2636x1080TurningCamera(benchmark::State& state) {
    CourseScene scene(0);
    float angle = 0;
    scene.system().RenderNow();
    for (auto _ : state) {
        angle += 0.5f;
        scene.camera().SetRotation(angle);
        scene.system().RenderNow();
    }
    ReportFrame(state, scene.system().renderer());
}
BENCHMARK(BM_HeadlessFrame2636x1080TurningCamera)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// What one pass over every pixel of a 2636 x 1080 frame costs on the software renderer: the
// floor under any frame whose camera turns (each frame then touches every pixel at least once).
class FullScreen {
public:
    FullScreen() {
        engine::Renderer::Options options;
        options.headless = true;
        options.width = 2636;
        options.height = 1080;
        renderer_ = std::make_unique<engine::Renderer>(options, nullptr);
        pass_ = renderer_->AddPass(0, [this](engine::Renderer& r) {
            if (draw_) draw_(r);
        });
    }
    void Frame(std::function<void(engine::Renderer&)> draw) {
        draw_ = std::move(draw);
        renderer_->RenderFrame();
    }
    engine::Renderer& renderer() { return *renderer_; }

private:
    std::unique_ptr<engine::Renderer> renderer_;
    std::function<void(engine::Renderer&)> draw_;
    int pass_ = 0;
};

// A quad larger than the screen, turned by `deg` about the screen's centre.
std::array<engine::Vec2, 4> TurnedCover(float deg) {
    const float r = 1500, a = deg * engine::kDegToRad;
    std::array<engine::Vec2, 4> c{};
    for (int i = 0; i < 4; ++i) {
        const float t = a + static_cast<float>(i) * 1.5707963f + 3.9269908f;
        c[static_cast<size_t>(i)] = {1318 + r * std::cos(t), 540 + r * std::sin(t)};
    }
    return c;
}

void ReportPixels(benchmark::State& state) {
    state.counters["pixels"] = 2636.0 * 1080;
    state.counters["nsPerPixel"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 2636.0 * 1080,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FullScreenClear(benchmark::State& state) {
    FullScreen s;
    for (auto _ : state) s.Frame(nullptr);
    ReportPixels(state);
}
BENCHMARK(BM_FullScreenClear)->Unit(benchmark::kMillisecond);

// An opaque turned fill, as the ground under a turning camera.
void BM_FullScreenTurnedFill(benchmark::State& state) {
    FullScreen s;
    float deg = 10;
    for (auto _ : state) {
        deg += 0.5f;
        s.Frame(
            [&](engine::Renderer& r) { r.DrawQuad(TurnedCover(deg), engine::Color::RGBA8(96, 160, 72)); });
    }
    ReportPixels(state);
}
BENCHMARK(BM_FullScreenTurnedFill)->Unit(benchmark::kMillisecond);

// The same pixels from an opaque tile layer, resampled through the turned camera: what a cached
// ground layer would cost a frame.
void BM_FullScreenTurnedTileLayer(benchmark::State& state) {
    FullScreen s;
    engine::TileLayer layer;
    layer.SetPixelsPerUnit(1);
    layer.DrawQuad({engine::Vec2{-1600, -1600}, {-1600, 1600}, {1600, 1600}, {1600, -1600}},
                   engine::Color::RGBA8(96, 160, 72));
    float deg = 10;
    for (auto _ : state) {
        deg += 0.5f;
        const float a = deg * engine::kDegToRad, c = std::cos(a), sn = std::sin(a);
        s.Frame([&](engine::Renderer& r) {
            r.DrawTileLayer(layer, [&](engine::Vec2 w) {
                return engine::Vec2{1318 + w.x * c - w.y * sn, 540 + w.x * sn + w.y * c};
            });
        });
    }
    ReportPixels(state);
    state.counters["tiles"] = static_cast<double>(layer.tiles().size());
}
BENCHMARK(BM_FullScreenTurnedTileLayer)->Unit(benchmark::kMillisecond);

}  // namespace
