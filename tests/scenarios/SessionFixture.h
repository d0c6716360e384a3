#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager/DataManager.h"
#include "tests/support/TestFolder.h"

namespace scenario {

// The whole game in this process, headless, on the simulated clock: the real scenes, UI
// dispatch, physics and clocked audio. Tests drive it with fingers and keys and look at the
// objects directly.
struct Session : ::testing::Test {
    static constexpr float kDt = 1.0f / 60;
    std::filesystem::path dir;
    std::unique_ptr<app::GameSession> game;
    // The data folder the game reads; a test may point it at a changed copy.
    std::string dataDir = DS_DATA_DIR;
    // Whether the next Launch finds the network.
    bool network = false;

    void SetUp() override { dir = testsupport::FreshTestFolder("ds_session"); }
    void TearDown() override {
        game.reset();
        testsupport::RemoveTestFolder(dir);
    }

    // Writes these preferences first (JSON object text), then starts the game in `scene`.
    void Launch(const std::string& scene, const std::string& stage, std::pair<int, int> size = {2636, 1080},
                const std::string& prefsJson = "{}", bool autopilot = false,
                engine::PlatformKind platform = engine::PlatformKind::Other) {
        const std::string prefs = (dir / "prefs.json").string();
        std::ofstream(prefs) << prefsJson;
        app::GameSession::Config c;
        c.headless = true;
        c.dataDir = dataDir;
        c.prefsFile = prefs;
        c.size = size;
        c.autopilot = autopilot;
        c.platform = platform;
        c.network = network;
        game.reset();
        game = std::make_unique<app::GameSession>(c);
        ASSERT_TRUE(game->ok());
        ASSERT_TRUE(game->Start(scene, stage));
        Frames(2);  // the start scene's frame, then the first frame of `scene`
        ASSERT_EQ(SceneName(), scene);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->Frame(kDt);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5)); }
    std::string SceneName() {
        auto* s = game->engine().scenes().activeScene();
        return s ? s->name() : "";
    }
    game::DataManager& dm() { return *game::DataManager::Instance(); }
    engine::SceneObject* Find(const std::string& path) { return game->engine().scenes().FindObject(path); }
    engine::SceneObject& Get(const std::string& path) {
        engine::SceneObject* o = Find(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    template <class T>
    T& Comp(const std::string& path) {
        T* c = Get(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        if (!c) throw std::runtime_error("no component on " + path);
        return *c;
    }
    std::array<engine::Vec2, 4> Corners(const std::string& path) {
        std::array<engine::Vec2, 4> c{};
        Comp<engine::RectTransform>(path).GetWorldCorners(c);
        return c;
    }
    engine::Vec2 Centre(const std::string& path) {
        auto c = Corners(path);
        return (c[0] + c[2]) * 0.5f;
    }

    // Fingers through the real input, one frame each, as a player's touches arrive.
    void Down(int finger, engine::Vec2 p) {
        game->input().FingerDown(finger, p);
        Frames(1);
    }
    void Move(int finger, engine::Vec2 p) {
        game->input().FingerMove(finger, p);
        Frames(1);
    }
    void Up(int finger, engine::Vec2 p) {
        game->input().FingerUp(finger, p);
        Frames(1);
    }
    void Tap(const std::string& path) {
        const engine::Vec2 p = Centre(path);
        Down(40, p);
        Up(40, p);
    }
    void Key(engine::Key k) {
        game->input().KeyDown(k);
        Frames(1);
        game->input().KeyUp(k);
        Frames(1);
    }

    // Shifts with the brake held by a second finger, as the lever asks: a finger on the lever
    // dragged to the middle of the gear's zone.
    void Shift(const std::string& gear, bool holdBrake = true) {
        const auto c = Corners("Canvas/Gear");
        const float f = gear == "p" ? 0.91f : gear == "r" ? 0.625f : gear == "n" ? 0.375f : 0.125f;
        const engine::Vec2 at{(c[0].x + c[2].x) / 2, c[0].y + (c[1].y - c[0].y) * f};
        const engine::Vec2 brake = Centre("Canvas/PedalBreak");
        if (holdBrake) Down(41, brake);
        Down(42, at);
        Move(42, at + engine::Vec2{0, 1});
        Up(42, at);
        if (holdBrake) Up(41, brake);
    }
    // A point on the wheel's rim, `clockwiseDeg` from the top, where the finger stays.
    engine::Vec2 Rim(float clockwiseDeg) {
        const auto c = Corners("Canvas/SteeringWheel");
        const engine::Vec2 centre = (c[0] + c[2]) * 0.5f;
        const float r = 0.35f * (c[1] - c[0]).Length();
        return centre + engine::Rotate({0, r}, -clockwiseDeg);
    }
    // Turns the wheel by `deg` (clockwise positive) with finger 43 on the right half of the rim,
    // gripping again with finger 44 when the hand runs out of rim, and leaves it held.
    void TurnWheel(float deg) {
        int finger = 43;
        float at = 90;
        Down(finger, Rim(at));
        float left = deg;
        while (std::abs(left) > 0.01f) {
            const float step = std::clamp(left, -30.0f, 30.0f);
            if (at + step > 165 || at + step < 15) {
                const int other = finger == 43 ? 44 : 43;
                at = step > 0 ? 15.0f : 165.0f;
                game->input().FingerDown(other, Rim(at));
                game->input().FingerUp(finger, Rim(at));
                Frames(1);
                finger = other;
                continue;
            }
            at += step;
            left -= step;
            Move(finger, Rim(at));
        }
        heldWheelFinger = finger;
        heldWheelAt = at;
    }
    void ReleaseWheel() { Up(heldWheelFinger, Rim(heldWheelAt)); }
    int heldWheelFinger = 43;
    float heldWheelAt = 90;

    // From P to D through R and N, with the brake.
    void ShiftToDrive() {
        Shift("r");
        Shift("n");
        Shift("d");
    }
};

}  // namespace scenario
