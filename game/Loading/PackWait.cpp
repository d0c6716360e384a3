/*
 * Works out which asset packs a scene, a lesson and the player's language need, and follows their
 * arrival frame by frame. The free functions build lists of names and ask AssetPacks for each
 * one's state, which also starts its fetch. PackWait::Update polls, draws the bar and leaves for
 * `target` or `from`; LanguagePackWatch::Update polls too but leaves the scene running. Both rest
 * on the shared AssetPacks object and on a DataManager that may not exist yet.
 */
#include "game/Loading/PackWait.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/AssetPacks.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"
#include "game/Learning/LearningFiles.h"
#include "game/Main/BackKey.h"
#include "game/Main/FontLists.h"
#include "game/Main/GameTexts.h"

namespace game {
namespace {

// Skips names already in `to`, so a pack needed for two reasons is counted once in PackFraction.
void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    for (const auto& name : more)
        if (std::find(to.begin(), to.end(), name) == to.end()) to.push_back(name);
}

// The game's state where it exists already (asking DataManager for its instance would make one).
const DataManager* State() {
    return engine::Engine::Current().scenes().FindObjectOfType<DataManager>(true);
}

// Without a DataManager the list is empty, which callers of MissingPacks read as nothing left to
// wait for.
std::vector<std::string> LanguagePacks() {
    const DataManager* dm = State();
    if (!dm) return {};
    return engine::AssetPacks::Current().Needs("language/" + dm->GetLanguage());
}

// Pause between two retries of a missing language pack.
constexpr float kRetrySeconds = 5.0f;

// The bar grows by moving its upper right anchor, so the fraction is clamped to keep it inside its
// parent.
void SetFill(engine::RectTransform* fill, float fraction) {
    if (fill) fill->SetAnchorMax({std::clamp(fraction, 0.0f, 1.0f), 1.0f});
}

}  // namespace

// Without a DataManager there is no current lesson, and PlayVideo gets its scene packs alone.
std::vector<std::string> PacksForScene(const std::string& scene) {
    engine::AssetPacks& packs = engine::AssetPacks::Current();
    std::vector<std::string> names = packs.Needs("scene/" + scene);
    if (scene == "PlayVideo")
        if (const DataManager* dm = State()) Append(names, packs.Needs("lesson/" + dm->satageNow));
    Append(names, LanguagePacks());
    return names;
}

// While the waiting scene is up, the keep list is that of the scene it leads to; otherwise the
// clips being waited for would be released. With `waitingFor` "PlayVideo", the current lesson's
// packs stay and the other lessons' go.
void ReleaseLessonPacks(const std::string& scene, const std::string& waitingFor) {
    engine::AssetPacks& packs = engine::AssetPacks::Current();
    if (!packs.fetches()) return;
    const std::vector<std::string> keep = PacksForScene(scene == kPackWaitSceneName ? waitingFor : scene);
    for (const auto& name : packs.NeedsUnder("lesson/"))
        if (std::find(keep.begin(), keep.end(), name) == keep.end()) packs.Release(name);
}

// A failed pack counts as missing too, since anything but Ready does.
std::vector<std::string> MissingPacks(const std::vector<std::string>& names) {
    std::vector<std::string> missing;
    for (const auto& name : names)
        if (engine::AssetPacks::Current().Request(name).state != engine::PackState::Ready)
            missing.push_back(name);
    return missing;
}

// A ready pack counts with its full size: one ready pack of 300 bytes and one with 100 of 500 give
// 400 / 800 = 0.5. A total of 0, as for an empty list, gives 1 and avoids the division.
float PackFraction(const std::vector<std::string>& names) {
    uint64_t received = 0, total = 0;
    for (const auto& name : names) {
        const engine::PackProgress p = engine::AssetPacks::Current().Request(name);
        received += p.state == engine::PackState::Ready ? p.total : p.received;
        total += p.total;
    }
    return total ? static_cast<float>(static_cast<double>(received) / static_cast<double>(total)) : 1.0f;
}

void PackWait::Update() {
    engine::AssetPacks& assets = engine::AssetPacks::Current();
    assets.Poll();
    // Set just before either LoadScene call, so later frames poll but never ask for a second load.
    if (loading_) return;
    // A player who would rather not wait (or whose line is down) goes back where they came from.
    if (BackKeyWentDown() && !from.empty() && from != target) {
        loading_ = true;
        engine::Engine::Current().scenes().LoadScene(from);
        return;
    }
    // Keeps the first failure in list order; an empty `packs` leaves `all` true and loads the
    // target at once.
    std::string failure;
    bool all = true;
    for (const auto& name : packs) {
        const engine::PackProgress p = assets.Request(name);
        if (p.state == engine::PackState::Failed && failure.empty()) failure = p.error;
        if (p.state != engine::PackState::Ready) all = false;
    }
    const float fraction = PackFraction(packs);
    SetFill(fill, fraction);
    if (all) {
        loading_ = true;
        engine::Engine::Current().scenes().LoadScene(target);
        return;
    }
    // Update runs every frame, so an unchanged error is logged once and a different one again.
    if (!failure.empty() && failure != loggedFailure_) {
        // The reason is for whoever reads the log; the player is told in their own words.
        loggedFailure_ = failure;
        engine::Log::Warning("packs: " + failure);
    }
    if (label) {
        const std::string key = failure.empty() ? "pack_loading" : "pack_failed";
        // Until the player's own font has come, their script cannot be drawn: English meanwhile.
        const bool ownFont = MissingPacks(LanguagePacks()).empty();
        const std::string& text =
            ownFont ? GameText(key)
                    : GameTexts::Shared(engine::Engine::Current().GetService<engine::DataFolder>())
                          .Get(key, GameTexts::kFallbackLanguage);
        // The percentage is cut, not rounded: 0.999 shows as 99.
        label->text = FillField(text, "{percent}", std::to_string(static_cast<int>(fraction * 100)));
        label->font = ownFont ? GameTextFontFor(key) : LabelFontFor(0);
        label->rtl = ownFont && GameTextRightToLeft(key);
    }
}

void PackWait::ClickRetry() {
    for (const auto& name : packs) engine::AssetPacks::Current().Retry(name);
}

void LanguagePackWatch::Update() {
    engine::AssetPacks::Current().Poll();
    // Asking is what starts the fetch of a language just chosen.
    const std::vector<std::string> names = LanguagePacks();
    // The list is built anew each frame, so a changed language is noticed without any signal.
    const std::vector<std::string> missing = MissingPacks(names);
    const bool waiting = !missing.empty();
    // The scene goes on in the default font meanwhile; a failed font is asked for again now and then.
    retryIn_ -= engine::Time::deltaTime();
    // `retryIn_` starts at 0, so the first update already retries whatever is missing.
    if (retryIn_ <= 0) {
        retryIn_ = kRetrySeconds;
        for (const auto& name : missing) engine::AssetPacks::Current().Retry(name);
    }
    if (barObject && barObject->activeSelf() != waiting) barObject->SetActive(waiting);
    if (waiting) SetFill(fill, PackFraction(names));
}

}  // namespace game
