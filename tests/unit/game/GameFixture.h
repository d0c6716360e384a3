#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Sprite.h"
#include "engine/services/AdService.h"
#include "engine/ui/Image.h"
#include "tests/support/TestFolder.h"

namespace gametest {

inline constexpr float kFrameSec = 1.0f / 60;

inline engine::SpritePtr MakeSprite(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
}

// A clip of steady non-zero samples, so that a playing source is plainly heard.
inline std::shared_ptr<engine::AudioClip> ClipOfSeconds(const std::string& name, double seconds) {
    const auto frames = static_cast<size_t>(std::llround(seconds * engine::AudioClip::kSampleRate));
    return engine::AudioClip::FromSamples(name,
                                          std::vector<float>(frames * engine::AudioClip::kChannels, 0.25f));
}

inline std::string SpriteName(const engine::SceneObject* object) {
    auto* image = object->GetComponent<engine::Image>();
    return image && image->sprite ? image->sprite->name : "";
}

// A running engine with the services the game state needs: a preference file in a fresh temp
// folder, the platform, and the house-ad service with the default settings.
struct EngineFixture : ::testing::Test {
    std::filesystem::path dir;
    std::string prefsPath;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<engine::PreferenceStore> prefs;
    engine::Platform platform;
    std::unique_ptr<engine::AdService> ads;

    void SetUp() override {
        dir = testsupport::FreshTestFolder("ds_game");
        prefsPath = (dir / "prefs.json").string();
        StartEngine();
    }
    void TearDown() override {
        ads.reset();
        eng.reset();
        testsupport::RemoveTestFolder(dir);
    }
    // A new engine on the same preference file: the next run of the game.
    void StartEngine() {
        ads.reset();
        eng.reset();
        eng = std::make_unique<engine::Engine>();
        ads = std::make_unique<engine::AdService>(*eng, engine::ServiceSettings{});
        prefs = std::make_unique<engine::PreferenceStore>(prefsPath);
        eng->SetService<engine::PreferenceStore>(prefs.get());
        eng->SetService<engine::Platform>(&platform);
        eng->SetService<engine::AdService>(ads.get());
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) eng->loop().Frame(dt);
    }
};

}  // namespace gametest
