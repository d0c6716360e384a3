#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class RectTransform;
class TextLabel;
}  // namespace engine

namespace game {

// Data a web page fetches when first needed (see engine::AssetPacks): which packs a scene needs,
// and a bar on the screen while they come. Where everything is present (the desktop) no scene
// ever waits and nothing here is drawn.

inline constexpr const char* kPackWaitSceneName = "PackWait";

// The packs the scene needs before it is built: its own (the driving sounds, say), the lesson's
// clips for the lecture, and the font of the player's language for every scene.
std::vector<std::string> PacksForScene(const std::string& scene);
// Lecture clips are the largest packs and a browser holds what it fetched in memory: once a
// scene that does not show the lesson's lecture is loaded (`waitingFor`: the scene a waiting
// scene leads to), every lesson's clips it does not need are let go, to be fetched again when
// the lecture is played once more.
void ReleaseLessonPacks(const std::string& scene, const std::string& waitingFor);
// Packs of `names` that are not in yet (asking for them starts their fetch).
std::vector<std::string> MissingPacks(const std::vector<std::string>& names);

// The waiting scene's progress bar and message; a tap after a failure tries again, and Back
// returns to `from` (the scene the player left; none at start-up). Loads `target` once every pack
// of `packs` is in.
class PackWait : public engine::Component {
public:
    std::string target;
    std::string from;
    std::vector<std::string> packs;
    engine::RectTransform* fill = nullptr;
    engine::TextLabel* label = nullptr;

    void Update() override;
    void ClickRetry();

private:
    bool loading_ = false;
    std::string loggedFailure_;
};

// In every scene of a build that fetches: while the font of the player's language is coming, a
// thin bar at the foot of the screen (the scene goes on).
class LanguagePackWatch : public engine::Component {
public:
    engine::SceneObject* barObject = nullptr;
    engine::RectTransform* fill = nullptr;

    void Update() override;

private:
    float retryIn_ = 0;
};

// Fraction 0..1 of the packs' bytes that have arrived.
float PackFraction(const std::vector<std::string>& names);

}  // namespace game
