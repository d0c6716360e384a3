/*
 * Gives service tests a live engine to run against, without starting a service on its own. SetUp
 * registers the platform and screen with the engine and loads a blank scene; a test then calls
 * MakeAds or MakeConsent with JSON text, steps time with Frames and presses buttons by object
 * name. The services hold on to engine state and the consent file lies in a per-test folder, so
 * TearDown takes things down in the reverse order.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/services/AdService.h"
#include "engine/services/ConsentService.h"
#include "engine/services/ServiceSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Screen.h"
#include "tests/support/TestFolder.h"

namespace servicetest {

// A running engine with a blank scene, a screen of the reference size and the platform, where
// the services are made from settings text, as the game makes them from its settings file.
struct ServicesFixture : ::testing::Test {
    static constexpr float kDt = 0.1f;
    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> eng;
    engine::Platform platform;
    engine::Screen screen{2636, 1080};
    std::unique_ptr<engine::AdService> ads;
    std::unique_ptr<engine::ConsentService> consent;

    void SetUp() override {
        dir = testsupport::FreshTestFolder("ds_services");
        eng = std::make_unique<engine::Engine>();
        platform.SetKind(engine::PlatformKind::Android);
        eng->SetService<engine::Platform>(&platform);
        eng->SetService<engine::Screen>(&screen);
        eng->scenes().Register("Blank", [](engine::Scene&) {});
        eng->scenes().Register("Other", [](engine::Scene&) {});
        ASSERT_TRUE(eng->scenes().LoadSceneNow("Blank"));
    }
    void TearDown() override {
        // Both services were built on *eng, so they go before it. The folder goes last, once
        // nothing that was given a path inside it is left.
        consent.reset();
        ads.reset();
        eng.reset();
        testsupport::RemoveTestFolder(dir);
    }

    void MakeAds(const std::string& settingsJson = "{}") {
        ads = std::make_unique<engine::AdService>(*eng, engine::ServiceSettings::Parse(settingsJson, "test"));
        eng->SetService<engine::AdService>(ads.get());
    }
    std::string ConsentPath() const { return (dir / "consent.json").string(); }
    void MakeConsent(const std::string& settingsJson = "{}") {
        // Drops the old service before building the next on the same path, so a second call acts
        // as a restart with the saved file still there.
        consent.reset();
        consent = std::make_unique<engine::ConsentService>(
            *eng, engine::ServiceSettings::Parse(settingsJson, "test"), ConsentPath());
        eng->SetService<engine::ConsentService>(consent.get());
    }

    void Frames(int n) {
        // Frames(5) feeds the loop five steps of 0.1 s, half a second in all.
        for (int i = 0; i < n; ++i) eng->loop().Frame(kDt);
    }
    double Now() const { return engine::Time::timeAsDouble(); }
    engine::SceneObject* Find(const std::string& name) { return eng->scenes().FindObject(name); }
    void Click(const std::string& name) {
        engine::SceneObject* o = Find(name);
        // A failed ASSERT returns from Click only; the calling test carries on.
        ASSERT_NE(o, nullptr) << name;
        ASSERT_NE(o->GetComponent<engine::Button>(), nullptr) << name;
        o->GetComponent<engine::Button>()->Click();
    }
};

}  // namespace servicetest
