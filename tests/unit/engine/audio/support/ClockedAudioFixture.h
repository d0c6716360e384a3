#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace audiotest {

// An engine with the silent, game-clocked audio back end and a scene of sources.
struct ClockedAudioFixture : ::testing::Test {
    engine::Engine eng;
    engine::AudioSystem audio{eng, engine::AudioSystem::Backend::Silent, "/nonexistent/audio"};

    // Loads a scene with one object "Src<i>" per clip, each holding an AudioSource with it.
    std::vector<engine::AudioSource*> LoadSources(
        const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
        std::vector<engine::AudioSource*> sources;
        eng.scenes().Register("T", [&](engine::Scene& s) {
            for (size_t i = 0; i < clips.size(); ++i) {
                auto& src = s.CreateObject("Src" + std::to_string(i)).AddComponent<engine::AudioSource>();
                src.clip = clips[i];
                sources.push_back(&src);
            }
        });
        EXPECT_TRUE(eng.scenes().LoadSceneNow("T"));
        return sources;
    }
    engine::AudioSource& LoadSource(std::shared_ptr<engine::AudioClip> clip) {
        return *LoadSources({std::move(clip)})[0];
    }

    void Frames(int n, float dtSec = 1.0f / 60) {
        for (int i = 0; i < n; ++i) eng.loop().Frame(dtSec);
    }
};

}  // namespace audiotest
