/*
 * Gives UI tests a running engine without a renderer, helpers that build small scenes, and a
 * component that logs pointer events. A test passes a builder to Build, which loads it as a scene
 * at once, then calls Frame to let the engine advance. Recorders placed on several objects can
 * share one journal, and Names turns it into plain strings to compare with an expected sequence.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"

namespace uitest {

// An engine with input, a screen of the game's reference size and the UI installed; no renderer.
struct UiScene : ::testing::Test {
    // Declared before the engine: its shutdown still reaches the services.
    engine::Input input;
    engine::Screen screen{2636, 1080};
    engine::Engine eng;
    // Declared last, so it is destroyed first, while the engine and both services still exist.
    std::unique_ptr<engine::UISystem> ui;

    // The engine gets plain pointers to the fixture's own members, and both services are
    // registered before the UI system is created.
    UiScene() {
        eng.SetService<engine::Input>(&input);
        eng.SetService<engine::Screen>(&screen);
        ui = std::make_unique<engine::UISystem>(eng);
    }

    // The builder runs inside LoadSceneNow, so it may capture the test's locals by reference. A
    // failed load ends only Build, not the test that called it.
    void Build(const std::function<void(engine::Scene&)>& builder) {
        eng.scenes().Register("T", builder);
        ASSERT_TRUE(eng.scenes().LoadSceneNow("T"));
    }
    void Frame() { eng.loop().Frame(1.0f / 60); }

    static engine::SceneObject& MakeCanvas(engine::Scene& s, const std::string& name = "Canvas") {
        engine::SceneObject& o = s.CreateObject(name);
        o.AddComponent<engine::RectTransform>();
        o.AddComponent<engine::Canvas>();
        return o;
    }
    // An element pinned to its parent's bottom-left corner (the game's usual layout).
    static engine::SceneObject& MakeRect(engine::Scene& s, const std::string& name,
                                         engine::SceneObject& parent, engine::Vec2 pivotPos,
                                         engine::Vec2 size) {
        engine::SceneObject& o = s.CreateObject(name, &parent);
        auto& rt = o.AddComponent<engine::RectTransform>();
        rt.SetAnchors({0, 0}, {0, 0});
        // The pivot is left at its default, the centre, so this places the middle of the element:
        // {500, 500} with size {300, 400} covers x 350 to 650 and y 300 to 700. Callers that set
        // another pivot afterwards shift the box.
        rt.SetAnchoredPosition(pivotPos);
        rt.SetSizeDelta(size);
        return o;
    }
    static engine::SceneObject& MakeImage(engine::Scene& s, const std::string& name,
                                          engine::SceneObject& parent, engine::Vec2 pivotPos,
                                          engine::Vec2 size) {
        engine::SceneObject& o = MakeRect(s, name, parent, pivotPos, size);
        o.AddComponent<engine::Image>();
        return o;
    }
};

// Writes every pointer event it receives into a shared journal: "A.down0", "A.drag1", "A.up0".
class PointerRecorder : public engine::Component {
public:
    struct Entry {
        std::string what;
        engine::PointerEvent event;
    };
    // The journal is borrowed and has to outlive the component.
    explicit PointerRecorder(std::vector<Entry>* journal) : journal_(journal) {}
    bool HandlesPointerEvents() const override { return true; }
    void OnPointerDown(const engine::PointerEvent& e) override { Note("down", e); }
    void OnPointerDrag(const engine::PointerEvent& e) override { Note("drag", e); }
    void OnPointerUp(const engine::PointerEvent& e) override { Note("up", e); }

private:
    // Labels are appended in the order the events arrive, across all recorders on the same
    // journal, and the event itself is kept for closer checks.
    void Note(const char* kind, const engine::PointerEvent& e) {
        journal_->push_back({name() + "." + kind + std::to_string(e.pointerId), e});
    }
    std::vector<Entry>* journal_;
};

// Keeps the order and drops the event data; an empty journal gives an empty list.
inline std::vector<std::string> Names(const std::vector<PointerRecorder::Entry>& journal) {
    std::vector<std::string> out;
    for (const auto& e : journal) out.push_back(e.what);
    return out;
}

}  // namespace uitest
