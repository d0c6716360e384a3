/*
 * Runs one scene flow in a test engine where consent cannot begin, and checks that the player
 * still reaches the menu. The fixture collects log lines through a sink while the "Start" scene
 * creates the DataManager and a later scene holds the consent object with the two objects it
 * switches. After three frames the test reads the end state from the scene, the log, the ads
 * double and the saved consent value. The sink must be registered before the scenes load, or the
 * expected line would be missed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/GDRPConsent.h"
#include "tests/unit/game/GameFixture.h"

namespace {

// Without a consent service the flow cannot start: that is logged, and the menu shows anyway.
struct GDRPConsentTest : gametest::EngineFixture {
    std::vector<std::string> lines;
    int sink = 0;
    void SetUp() override {
        EngineFixture::SetUp();
        sink =
            engine::Log::AddSink([this](engine::Log::Level, std::string_view l) { lines.emplace_back(l); });
    }
    void TearDown() override {
        // The sink's lambda holds this, so it has to be gone before the fixture is destroyed.
        engine::Log::RemoveSink(sink);
        EngineFixture::TearDown();
    }
};

TEST_F(GDRPConsentTest, FlowThatCannotStartStillShowsTheMenu) {
    eng->scenes().Register(
        "Start", [](engine::Scene& s) { s.CreateObject("DataManager").AddComponent<game::DataManager>(); });
    eng->scenes().Register("MainMenu", [](engine::Scene& s) {
        engine::SceneObject& setup = s.CreateObject("StartSetup");
        // Starts inactive, so finding it active at the end proves that the flow switched it on.
        setup.SetActive(false);
        engine::SceneObject& loading = s.CreateObject("GDPRLoadingText");
        engine::SceneObject& consentObj = s.CreateObject("GDPRConsent");
        auto& consent = consentObj.AddComponent<game::GDRPConsent>();
        consent.StartSetupObject = &setup;
        consent.GDPRConsentObject = &consentObj;
        consent.GDPRLoadingTextObject = &loading;
    });
    eng->scenes().LoadSceneNow("Start");
    Frames(3);
    EXPECT_TRUE(eng->scenes().FindObject("StartSetup")->activeSelf());
    EXPECT_FALSE(eng->scenes().FindObject("GDPRConsent")->activeSelf());
    EXPECT_FALSE(eng->scenes().FindObject("GDPRLoadingText")->activeSelf());
    size_t logged = 0;
    // Each comparison adds 0 or 1, so logged is the number of matching lines and a repeated
    // message fails the test.
    for (const std::string& l : lines)
        logged += l.find("consent flow could not start: the consent service") != std::string::npos;
    EXPECT_EQ(logged, 1u);
    EXPECT_EQ(ads->initializeCalls(), 2) << "started by the state object, and again as the flow ends";
    EXPECT_EQ(game::DataManager::Instance()->GetGDPRConsent(), "yet");
}

}  // namespace
