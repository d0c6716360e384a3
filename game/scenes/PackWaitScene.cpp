/*
 * Holds a scene load back while asset packs it needs are missing. The load gate answers a request
 * with the asked scene or with the waiting scene; in the second case it first leaves the target,
 * its packs and the scene being left in Pending, where BuildPackWaitScene picks them up for the
 * PackWait component. After a load, a handler releases lesson packs and gives scenes other than
 * the waiting one a language watch. Where the current AssetPacks does not fetch, both the gate and
 * the handler do nothing.
 */
#include "game/scenes/PackWaitScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/AssetPacks.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Loading/PackWait.h"
#include "game/scenes/SceneBuild.h"

namespace game {
namespace {

const engine::Color kShade{0.08f, 0.09f, 0.11f, 1.0f};
const engine::Color kTrack{1.0f, 1.0f, 1.0f, 0.25f};
const engine::Color kBar{0.36f, 0.74f, 0.98f, 1.0f};

// The scene a load was routed away from, and what it waits for.
struct Waiting {
    std::string target;
    std::vector<std::string> packs;
    std::string from;
};
// One record for the whole program: a scene builder is given only the scene, so this is how the
// gate passes it the details of the wait.
Waiting& Pending() {
    static Waiting waiting;
    return waiting;
}

int TextPx(int pixelsAt1080) {
    // Cuts the fraction off and keeps at least 8: 40 on a 720-line screen gives 26.
    return std::max(8, static_cast<int>(pixelsAt1080 * engine::Canvas::ScreenSize().y / 1080.0f));
}

// A track with a fill whose right anchor is the fraction done.
engine::RectTransform* Bar(engine::Scene& scene, engine::SceneObject& parent, const UiRect& rect) {
    engine::SceneObject& track = CreateUi(scene, "PackBar", parent, rect);
    // Neither image takes hits, since the language bar lies along the edge of a running scene and
    // must not catch taps meant for it.
    AddImage(track, nullptr, kTrack).raycastTarget = false;
    // Both anchors start at x = 0, so the fill has no width at first; a right anchor of 0.25
    // covers a quarter of the track.
    engine::SceneObject& fill =
        CreateUi(scene, "PackBarFill", track, {{0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.5f}});
    AddImage(fill, nullptr, kBar).raycastTarget = false;
    return fill.GetComponent<engine::RectTransform>();
}

void BuildPackWaitScene(engine::Scene& scene) {
    engine::SceneObject& canvas = CreateCanvas(scene, "PackWaitCanvas", 100);
    engine::SceneObject& shade = CreateUi(scene, "PackWaitShade", canvas, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
    AddImage(shade, nullptr, kShade);
    auto& wait = shade.AddComponent<PackWait>();
    wait.target = Pending().target;
    wait.packs = Pending().packs;
    wait.from = Pending().from;
    // Anywhere on the screen: after a failure the player taps to try again.
    shade.AddComponent<engine::Button>().onClick = [&wait] { wait.ClickRetry(); };
    wait.fill = Bar(scene, shade, {{0.2f, 0.46f}, {0.8f, 0.5f}, {0, 0}, {0, 0}});
    engine::SceneObject& text =
        CreateUi(scene, "PackWaitText", shade, {{0.1f, 0.52f}, {0.9f, 0.64f}, {0, 0}, {0, 0}});
    engine::TextLabel& label = AddLabel(text, "", TextPx(40));
    label.alignment = engine::TextAlign::Center;
    label.autoSize = true;
    wait.label = &label;
}

void AddLanguageWatch(engine::Scene& scene) {
    engine::SceneObject& canvas = CreateCanvas(scene, "LanguagePackCanvas", 100);
    auto& watch = canvas.AddComponent<LanguagePackWatch>();
    // Spans the bottom edge, 10 pixels high at 1080 lines and 8 at 720, where TextPx raises the 6
    // to its minimum.
    watch.fill = Bar(scene, canvas, {{0, 0}, {1, 0}, {0, 0}, {0, TextPx(10) * 1.0f}, {0.5f, 0}});
    // Bar returns the fill's rectangle, so the track is reached as its parent; hiding the track
    // hides both.
    watch.barObject = watch.fill->sceneObject().parent();
    watch.barObject->SetActive(false);
}

}  // namespace

void InstallPackGate(engine::SceneManager& scenes) {
    scenes.Register(kPackWaitSceneName, BuildPackWaitScene);
    // The waiting scene's own name passes at once; otherwise its load would go through the pack
    // check too.
    scenes.SetLoadGate([&scenes](const std::string& requested) {
        if (requested == kPackWaitSceneName || !engine::AssetPacks::Current().fetches()) return requested;
        // What the next steps from this scene will want comes meanwhile, without anyone waiting.
        for (const auto& name : engine::AssetPacks::Current().Needs("prefetch/" + requested))
            engine::AssetPacks::Current().Request(name);
        std::vector<std::string> packs = PacksForScene(requested);
        if (MissingPacks(packs).empty()) return requested;
        engine::Log::Info("scene " + requested + " waits for its data");
        const engine::Scene* active = scenes.activeScene();
        // A request made from the waiting scene keeps the earlier origin, so this never names the
        // waiting scene itself. It may read the old record, so it has to come before Pending is
        // overwritten.
        std::string from = active && active->name() != kPackWaitSceneName ? active->name() : Pending().from;
        Pending() = Waiting{requested, std::move(packs), std::move(from)};
        return std::string(kPackWaitSceneName);
    });
    scenes.AddSceneLoadedHandler([](engine::Scene& scene) {
        if (!engine::AssetPacks::Current().fetches()) return;
        ReleaseLessonPacks(scene.name(), Pending().target);
        if (scene.name() != kPackWaitSceneName) AddLanguageWatch(scene);
    });
}

}  // namespace game
