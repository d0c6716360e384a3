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
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"
#include "game/GameManager/DataManager.h"
#include "game/GameManager/LaunchOptions.h"
#include "game/StageGame/CarMotion/CarMove.h"
#include "game/StageGame/CarMotion/Gear.h"
#include "game/StageGame/CarMotion/PedalAccel.h"
#include "game/StageGame/CarMotion/PedalBreak.h"
#include "game/StageGame/CarMotion/SteeringWheel.h"
#include "game/StageGame/CarMotion/TrackRenderer.h"
#include "tests/unit/game/GameFixture.h"

namespace cartest {

using gametest::ClipOfSeconds;
using gametest::kFrameSec;
using gametest::MakeSprite;
using gametest::SpriteName;

// Counts how often an object is switched on and off, to tell a light that is set twice from
// one that is set once.
class ActivityCounter : public engine::Component {
public:
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// Signed difference b - a of two angles, in (-180, 180].
inline float AngleDelta(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// The driving scene on the reference screen (2636 x 1080) with the wheel on the left, as the
// scene set-up lays it out: input, UI dispatch, physics and silent clocked audio are real. A start
// scene with the game state hands over to the scene the test builds, as in the game.
struct CarMotionFixture : gametest::EngineFixture {
    // Control pivots in screen pixels for this layout.
    static constexpr engine::Vec2 kWheelCentre{420, 300};
    static constexpr engine::Vec2 kWheelSize{340, 340};
    static constexpr engine::Vec2 kGearPivot{350, 740};
    static constexpr engine::Vec2 kGearSize{200, 400};
    static constexpr engine::Vec2 kBrakeCentre{2636 - 550, 170};
    static constexpr engine::Vec2 kBrakeSize{210, 130};
    static constexpr engine::Vec2 kAccelCentre{2636 - 300, 230};
    static constexpr engine::Vec2 kAccelSize{160, 240};
    // The lever's track runs from y 540 to 940; the brake pedal's top edge is at y 235.
    static constexpr float kTrackBottom = 540, kTrackTop = 940;
    static constexpr float kBrakeTop = 235;
    static float TrackHeight(float percent) {
        return kTrackBottom + (kTrackTop - kTrackBottom) * percent / 100;
    }
    // Somewhere on the screen that holds no control, above and below the pedal's top edge.
    static constexpr engine::Vec2 kEmptyLow{1300, 100};
    static engine::Vec2 EmptyAt(float y) { return {1300, y}; }

    engine::Input input;
    engine::Screen screen{2636, 1080};
    std::unique_ptr<engine::UISystem> ui;
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<engine::AudioSystem> audio;
    std::vector<std::string> logLines;
    int sinkId = 0;
    game::LaunchOptions launch;

    void SetUp() override {
        EngineFixture::SetUp();
        eng->SetService<engine::Input>(&input);
        eng->SetService<engine::Screen>(&screen);
        ui = std::make_unique<engine::UISystem>(*eng);
        physics = std::make_unique<engine::PhysicsWorld>(*eng);
        audio =
            std::make_unique<engine::AudioSystem>(*eng, engine::AudioSystem::Backend::Silent, dir.string());
        sinkId = engine::Log::AddSink(
            [this](engine::Log::Level, std::string_view line) { logLines.emplace_back(line); });
        eng->SetService<game::LaunchOptions>(&launch);
    }
    void TearDown() override {
        // The scene goes first, while every service its components reach still exists.
        eng->scenes().UnloadAll();
        engine::Log::RemoveSink(sinkId);
        audio.reset();
        physics.reset();
        ui.reset();
        EngineFixture::TearDown();
    }

    // Boots into the scene `build` makes; its objects are awake and enabled on return, and their
    // Start runs with the next frame. Loading again starts the game afresh (a table of cases
    // runs each case on a new game; the preference file stays).
    void Load(std::function<void(engine::Scene&)> build) {
        eng->scenes().UnloadAll();
        input.Clear();
        logLines.clear();
        eng->scenes().Register("Start", [](engine::Scene& s) {
            s.CreateObject("DataManager").AddComponent<game::DataManager>();
        });
        eng->scenes().Register("PlayCar", std::move(build));
        eng->scenes().Register("SelectStage", [](engine::Scene& s) { s.CreateObject("SelectStageRoot"); });
        eng->scenes().Register("MainMenu", [](engine::Scene& s) { s.CreateObject("MainMenuRoot"); });
        launch.firstScene = "PlayCar";
        ASSERT_TRUE(eng->scenes().LoadSceneNow("Start"));
        Frames(1);
        ASSERT_EQ(sceneName(), "PlayCar");
    }

    game::DataManager& dm() { return *game::DataManager::Instance(); }
    std::string sceneName() { return eng->scenes().activeScene()->name(); }
    static int FramesFor(double seconds) { return static_cast<int>(std::lround(seconds / kFrameSec)); }
    void Seconds(double seconds) { Frames(FramesFor(seconds)); }
    void Frame() { Frames(1); }
    int LogCount(const std::string& line) const {
        int n = 0;
        for (const std::string& l : logLines) n += l == line;
        return n;
    }

    // A finger gesture step, seen by the controls in the next frame.
    void Down(int finger, engine::Vec2 at) {
        input.FingerDown(finger, at);
        Frame();
    }
    void Move(int finger, engine::Vec2 to) {
        input.FingerMove(finger, to);
        Frame();
    }
    void Up(int finger, engine::Vec2 at) {
        input.FingerUp(finger, at);
        Frame();
    }

    // --- scene pieces ---

    static engine::SceneObject& MakeCanvas(engine::Scene& s) {
        auto& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        return canvas;
    }
    // A UI element pinned to one corner of its parent (anchors min = max), pivot at its centre.
    static engine::SceneObject& MakeUi(engine::Scene& s, engine::SceneObject& parent, const std::string& name,
                                       engine::Vec2 anchor, engine::Vec2 anchoredPosition, engine::Vec2 size,
                                       bool withImage = true) {
        auto& o = s.CreateObject(name, &parent);
        auto& rt = o.AddComponent<engine::RectTransform>();
        rt.SetAnchors(anchor, anchor);
        rt.SetAnchoredPosition(anchoredPosition);
        rt.SetSizeDelta(size);
        if (withImage) o.AddComponent<engine::Image>();
        return o;
    }

    // The four driving controls, wired field by field as the scene does.
    struct Controls {
        engine::SceneObject* wheelObject = nullptr;
        game::SteeringWheel* wheel = nullptr;
        engine::SceneObject* gearObject = nullptr;
        engine::SceneObject* gearPosObject = nullptr;
        engine::AudioSource* gearClick = nullptr;
        game::Gear* gear = nullptr;
        engine::SceneObject* brakeObject = nullptr;
        game::PedalBreak* brake = nullptr;
        engine::SceneObject* accelObject = nullptr;
        engine::AudioSource* accelSound = nullptr;
        game::PedalAccel* accel = nullptr;
        engine::SceneObject* hintObject = nullptr;
        engine::SceneObject* breakLightObject = nullptr;
    };
    static Controls MakeControls(engine::Scene& s, engine::SceneObject& canvas) {
        Controls c;
        c.breakLightObject = &s.CreateObject("BreakLight");
        c.breakLightObject->SetActive(false);

        c.wheelObject = &MakeUi(s, canvas, "SteeringWheel", {0, 0}, kWheelCentre, kWheelSize);
        c.wheel = &c.wheelObject->AddComponent<game::SteeringWheel>();

        c.gearObject = &MakeUi(s, canvas, "Gear", {0, 0}, kGearPivot, kGearSize);
        auto& base = s.CreateObject("GearBase", c.gearObject);
        auto& baseRect = base.AddComponent<engine::RectTransform>();
        baseRect.SetAnchors({0, 0}, {1, 1});
        baseRect.SetSizeDelta({0, 0});
        base.AddComponent<engine::Image>();
        c.gearPosObject = &s.CreateObject("GearPos", c.gearObject);
        auto& indicator = c.gearPosObject->AddComponent<engine::RectTransform>();
        indicator.SetSizeDelta({0, 0});
        c.gearPosObject->AddComponent<engine::Image>();
        c.gearClick = &c.gearObject->AddComponent<engine::AudioSource>();
        c.gearClick->clip = ClipOfSeconds("gear_click", 0.2);

        c.brakeObject = &MakeUi(s, canvas, "PedalBreak", {1, 0}, {-550, 170}, kBrakeSize);
        c.brake = &c.brakeObject->AddComponent<game::PedalBreak>();
        c.brake->pedalBreakObject = c.brakeObject;
        c.brake->breakLightObject = c.breakLightObject;
        c.brake->pedalBreakImage = {MakeSprite("pedal_break_off"), MakeSprite("pedal_break_on")};

        c.hintObject = &MakeUi(s, canvas, "PointerBreakAndGear", {0.5f, 0.5f}, {0, 0}, {100, 100});
        c.hintObject->SetActive(false);

        c.accelObject = &MakeUi(s, canvas, "PedalAccel", {1, 0}, {-300, 230}, kAccelSize);
        c.accel = &c.accelObject->AddComponent<game::PedalAccel>();
        c.accelSound = &c.accelObject->AddComponent<engine::AudioSource>();
        c.accelSound->clip = ClipOfSeconds("accel", 1);
        c.accelSound->SetLoop(true);
        c.accel->pedalAccelObject = c.accelObject;
        c.accel->pointerBreakAndGear = c.hintObject;
        c.accel->pedalAccelImage = {MakeSprite("pedal_accel_off"), MakeSprite("pedal_accel_on")};

        c.gear = &c.gearObject->AddComponent<game::Gear>();
        c.gear->gearPosObject = c.gearPosObject;
        c.gear->parkingChangeAudio = c.gearClick;
        c.gear->gearBaseRect = &baseRect;
        c.gear->breakPedalRect = c.brakeObject->GetComponent<engine::RectTransform>();
        return c;
    }

    // The car at the origin: a 2 x 4 body on a dynamic rigidbody, with its tyres, lights, sounds,
    // camera and crash effect.
    struct Car {
        engine::SceneObject* object = nullptr;
        game::CarMove* move = nullptr;
        engine::SceneObject* body = nullptr;
        engine::SceneObject* tireLeft = nullptr;
        engine::SceneObject* tireRight = nullptr;
        engine::SceneObject* camera = nullptr;
        engine::SceneObject* breakLight = nullptr;
        engine::SceneObject* reverseLight = nullptr;
        engine::SceneObject* crashEffect = nullptr;
        engine::AudioSource* idle = nullptr;
        engine::AudioSource* background = nullptr;
        std::vector<engine::SpritePtr> bodies;
    };
    static Car MakeCar(engine::Scene& s) {
        Car car;
        car.object = &s.CreateObject("CarImage");
        car.object->AddComponent<engine::Rigidbody2D>();
        car.object->AddComponent<engine::PolygonCollider2D>().SetPoints({{-1, -2}, {1, -2}, {1, 2}, {-1, 2}});
        car.body = &s.CreateObject("CarBody", car.object);
        car.body->AddComponent<engine::SpriteRenderer>();
        car.tireLeft = &s.CreateObject("TireLeftImage", car.object);
        car.tireLeft->transform().SetLocalPosition({-1, 1.3f, 0});
        car.tireRight = &s.CreateObject("TireRightImage", car.object);
        car.tireRight->transform().SetLocalPosition({1, 1.3f, 0});
        car.breakLight = &s.CreateObject("BreakLight", car.object);
        car.breakLight->SetActive(false);
        car.reverseLight = &s.CreateObject("ReverseLight", car.object);
        car.reverseLight->SetActive(false);
        car.camera = &s.CreateObject("Camera");
        car.camera->transform().SetPosition({0, 0, -10});
        car.camera->AddComponent<engine::Camera>();
        car.crashEffect = &s.CreateObject("CrashEffect");
        car.crashEffect->SetActive(false);
        car.idle = &s.CreateObject("IdleAudio").AddComponent<engine::AudioSource>();
        car.idle->clip = ClipOfSeconds("idle", 1);
        car.idle->SetLoop(true);
        car.background = &s.CreateObject("BackGroundAudio").AddComponent<engine::AudioSource>();
        car.background->clip = ClipOfSeconds("music", 1);
        car.background->SetLoop(true);
        for (int i = 0; i < game::CarMove::kCarColorCount; ++i) {
            car.bodies.push_back(MakeSprite("car_body_" + std::to_string(i)));
        }

        car.move = &car.object->AddComponent<game::CarMove>();
        car.move->carImageTransform = &car.object->transform();
        car.move->tireLeftImageTransform = &car.tireLeft->transform();
        car.move->tireRightImageTransform = &car.tireRight->transform();
        car.move->cameraTransform = &car.camera->transform();
        car.move->idleAudioSource = car.idle;
        car.move->backGroundAudioSource = car.background;
        car.move->breakLightObject = car.breakLight;
        car.move->reverseLightObject = car.reverseLight;
        car.move->carBodyObject = car.body;
        car.move->crashEffectObject = car.crashEffect;
        car.move->carBodyImg = car.bodies;
        return car;
    }

    // An obstacle or any other solid block, upright, centred at `at`.
    static engine::SceneObject& MakeBlock(engine::Scene& s, const std::string& name, const std::string& tag,
                                          engine::Vec2 at, engine::Vec2 size) {
        auto& o = s.CreateObject(name);
        o.SetTag(tag);
        o.transform().SetPosition(engine::Vec3(at));
        o.AddComponent<engine::BoxCollider2D>().size = size;
        return o;
    }
};

}  // namespace cartest
