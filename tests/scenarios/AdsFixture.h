#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tests/scenarios/SessionFixture.h"

namespace scenario {

// The whole game in this process, as Session runs it, with the platform, the network and the
// ad and consent settings chosen per test, and the debug log collected.
struct AdsSession : Session {
    std::vector<std::string> logLines;
    int sinkId = -1;

    void SetUp() override {
        Session::SetUp();
        sinkId = engine::Log::AddSink(
            [this](engine::Log::Level, std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sinkId);
        Session::TearDown();
    }

    struct Options {
        engine::PlatformKind platform = engine::PlatformKind::Android;
        bool network = true;
        std::string services = "{}";  // the settings file's text; unit ids are added when absent
        std::string prefs = "{}";
        std::pair<int, int> size{2636, 1080};
        // Extra scenes for the test, registered before the start.
        std::function<void(engine::SceneManager&)> scenes;
    };

    static std::string DefaultUnits() {
        return R"({"android": {"selectstageInterstitial": "house-int", "selectstageBanner": "house-ban",
                   "playcarBanner": "house-car"},
                   "iphone": {"selectstageInterstitial": "test-int", "selectstageBanner": "test-ban",
                   "playcarBanner": "test-ban"}})";
    }

    void LaunchWith(const std::string& scene, const std::string& stage, const Options& o) {
        const std::string prefs = (dir / "prefs.json").string();
        std::ofstream(prefs) << o.prefs;
        nlohmann::json services = nlohmann::json::parse(o.services);
        if (!services.contains("unitIds")) services["unitIds"] = nlohmann::json::parse(DefaultUnits());
        const std::string servicesFile = (dir / "services.json").string();
        std::ofstream(servicesFile) << services.dump(2);
        app::GameSession::Config c;
        c.headless = true;
        c.dataDir = DS_DATA_DIR;
        c.prefsFile = prefs;
        c.servicesFile = servicesFile;
        c.size = o.size;
        c.platform = o.platform;
        c.network = o.network;
        game.reset();
        game = std::make_unique<app::GameSession>(c);
        ASSERT_TRUE(game->ok());
        if (o.scenes) o.scenes(game->engine().scenes());
        ASSERT_TRUE(game->Start(scene, stage));
        Frames(2);
        ASSERT_EQ(SceneName(), scene);
    }

    bool Shown(const std::string& path) {
        engine::SceneObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    size_t LogCount(std::string_view part) const {
        size_t n = 0;
        for (const std::string& l : logLines) n += l.find(part) != std::string::npos;
        return n;
    }
    // A tap through the real input on the object's centre.
    void TapShown(const std::string& path) {
        ASSERT_TRUE(Shown(path)) << path;
        Tap(path);
    }
    // Frames until `done` holds, at most `seconds`; false when it never did.
    template <class F>
    bool Until(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt) + 1; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    // A point just inside the left edge of the banner's "Ad" plate, half-way up.
    engine::Vec2 BannerTagPoint() {
        const engine::Rect r = Comp<engine::RectTransform>("BannerAd/View/Creative/Tag").screenRect();
        return {r.x + 3, r.y + r.height / 2};
    }
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    // Saved under build/screenshots for people to look at, and read back for the test.
    std::string Screenshot(const std::string& name) {
        const std::filesystem::path folder = std::filesystem::path(DS_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        const std::string path = (folder / name).string();
        EXPECT_TRUE(game->SaveScreenshot(path)) << path;
        return path;
    }
};

// A PNG read back; pixels addressed from the bottom-left, as the game's screen is.
struct Picture {
    SDL_Surface* surface = nullptr;
    explicit Picture(const std::string& path) {
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (raw) {
            surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() {
        if (surface) SDL_FreeSurface(surface);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool ok() const { return surface != nullptr; }
    int width() const { return surface ? surface->w : 0; }
    int height() const { return surface ? surface->h : 0; }
    SDL_Color At(int x, int yFromBottom) const {
        const int y = surface->h - 1 - yFromBottom;
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    static bool Near(SDL_Color c, engine::Color want, int tolerance = 12) {
        auto d = [](uint8_t a, float b) { return std::abs(int(a) - int(b * 255 + 0.5f)); };
        return d(c.r, want.r) <= tolerance && d(c.g, want.g) <= tolerance && d(c.b, want.b) <= tolerance;
    }
};

}  // namespace scenario
