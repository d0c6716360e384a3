#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/GameManager/DataManager.h"
#include "game/GameManager/LaunchOptions.h"
#include "game/StageGame/CountDown.h"
#include "tests/unit/game/GameFixture.h"

namespace flowtest {

using gametest::ClipOfSeconds;
using gametest::kFrameSec;
using gametest::MakeSprite;
using gametest::SpriteName;
inline constexpr float kScreenWidth = 2000;
inline constexpr float kScreenHeight = 1000;

// The driving scene as the stage flow sees it, on a 2000 x 1000 screen: a start scene with the
// game state hands over to a scene the test builds, with physics, silent clocked audio and the
// debug log captured. The stage flow's objects are added by the helpers below.
struct FlowFixture : gametest::EngineFixture {
    engine::Screen screen{static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight)};
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<engine::AudioSystem> audio;
    std::vector<std::string> logLines;
    int sinkId = 0;
    game::LaunchOptions launch;

    void SetUp() override {
        EngineFixture::SetUp();
        eng->SetService<engine::Screen>(&screen);
        physics = std::make_unique<engine::PhysicsWorld>(*eng);
        audio =
            std::make_unique<engine::AudioSystem>(*eng, engine::AudioSystem::Backend::Silent, dir.string());
        sinkId = engine::Log::AddSink(
            [this](engine::Log::Level, std::string_view line) { logLines.emplace_back(line); });
        eng->SetService<game::LaunchOptions>(&launch);
    }
    void TearDown() override {
        engine::Log::RemoveSink(sinkId);
        audio.reset();
        physics.reset();
        EngineFixture::TearDown();
    }

    // Boots the game into the scene `build` makes; its objects are awake and enabled on return,
    // and their Start runs with the next frame.
    void Load(std::function<void(engine::Scene&)> build) {
        eng->scenes().Register("Start", [](engine::Scene& s) {
            s.CreateObject("DataManager").AddComponent<game::DataManager>();
        });
        eng->scenes().Register("Flow", std::move(build));
        eng->scenes().Register("SelectStage", [](engine::Scene& s) { s.CreateObject("SelectStageRoot"); });
        launch.firstScene = "Flow";
        ASSERT_TRUE(eng->scenes().LoadSceneNow("Start"));
        Frames(1);
        ASSERT_EQ(eng->scenes().activeScene()->name(), "Flow");
    }

    game::DataManager& dm() { return *game::DataManager::Instance(); }
    std::string sceneName() { return eng->scenes().activeScene()->name(); }
    static int FramesFor(double seconds) { return static_cast<int>(std::lround(seconds / kFrameSec)); }
    void Seconds(double seconds) { Frames(FramesFor(seconds)); }
    int LogCount(const std::string& line) const {
        int n = 0;
        for (const std::string& l : logLines) n += l == line;
        return n;
    }

    // --- scene pieces ---

    static engine::SceneObject& MakeCanvas(engine::Scene& s) {
        auto& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        return canvas;
    }
    // A UI element pinned to the canvas's bottom-left corner, so its anchored position is its
    // pivot's screen position.
    static engine::SceneObject& MakeUi(engine::Scene& s, engine::SceneObject& canvas, const std::string& name,
                                       engine::Vec2 anchoredPosition, engine::Vec2 size,
                                       bool withImage = true) {
        auto& o = s.CreateObject(name, &canvas);
        auto& rt = o.AddComponent<engine::RectTransform>();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetAnchoredPosition(anchoredPosition);
        rt.SetSizeDelta(size);
        if (withImage) o.AddComponent<engine::Image>();
        return o;
    }

    // The car as the hold boxes see it: a 2 x 4 polygon on a dynamic body, moved by its transform.
    struct Car {
        engine::SceneObject* object = nullptr;
        engine::PolygonCollider2D* polygon = nullptr;
    };
    static Car MakeCar(engine::Scene& s, engine::Vec3 at) {
        Car car;
        car.object = &s.CreateObject("Car");
        car.object->transform().SetPosition(at);
        car.object->AddComponent<engine::Rigidbody2D>();
        car.polygon = &car.object->AddComponent<engine::PolygonCollider2D>();
        car.polygon->SetPoints({{-1, -2}, {1, -2}, {1, 2}, {-1, 2}});
        return car;
    }
    static engine::BoxCollider2D& AddTriggerBox(engine::SceneObject& o, engine::Vec2 at, engine::Vec2 size) {
        o.transform().SetPosition(engine::Vec3(at));
        auto& box = o.AddComponent<engine::BoxCollider2D>();
        box.size = size;
        box.isTrigger = true;
        return box;
    }

    // The countdown object with its pointer, and the gear lever where the driving scene puts it with
    // the wheel on the left.
    struct Countdown {
        engine::SceneObject* object = nullptr;
        engine::SceneObject* pointerP = nullptr;
        engine::SceneObject* gear = nullptr;
        game::CountDown* component = nullptr;
    };
    static Countdown MakeCountdown(engine::Scene& s, engine::SceneObject& canvas) {
        Countdown c;
        // Pivot at (350, 740), 200 x 400: corners from (250, 540) to (450, 940).
        c.gear = &MakeUi(s, canvas, "Gear", {350, 740}, {200, 400}, false);
        c.pointerP = &MakeUi(s, canvas, "PointerP", {0, 0}, {80, 80});
        c.pointerP->SetActive(false);
        c.object = &MakeUi(s, canvas, "CountDown", {1000, 500}, {200, 200});
        c.component = &c.object->AddComponent<game::CountDown>();
        c.component->countDownObject = c.object;
        c.component->pointerPObject = c.pointerP;
        c.component->gearObject = c.gear;
        c.component->countDownNumberImage = {MakeSprite("digit_1"), MakeSprite("digit_2"),
                                             MakeSprite("digit_3")};
        c.component->pointerPGearImage = {MakeSprite("pointer_p_left"), MakeSprite("pointer_p_right")};
        c.object->SetActive(false);
        return c;
    }
    // Gear corners (250, 540) to (450, 940): 100 beyond the right or left edge, 87 % up.
    static constexpr engine::Vec2 kPointerPLeft{550, 540 + 400 * 0.87f};
    static constexpr engine::Vec2 kPointerPRight{150, 540 + 400 * 0.87f};
};

}  // namespace flowtest
