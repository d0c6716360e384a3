#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class TargetGuide;

// The desktop keys on screen: a small list beside the controls that H or F1 shows and hides. A
// player's first drive shows it; afterwards it starts as the player last left it. Phones have no
// keys: there it stays hidden. It lists only the keys that work: after a crash, just its own.
// Once the car has been driven for a few seconds the list has been read: it folds into a one-line
// tab at the top edge, out of the way of the road and the targets, that names the key bringing it
// back (H or F1 then opens it again, and once more hides it). The tab keeps off the target to
// reach next: it moves to the top corner on the other side when the target comes under it, and
// steps out of sight while neither corner is free.
class KeyLegend : public engine::Component {
public:
    // Where the list stands and how big it is, on the 1080-line reference screen; the list's own
    // rectangle and its text's, inset from the list's edges.
    struct Look {
        engine::Vec2 anchor;
        engine::Vec2 pivot;
        engine::Vec2 position;
        engine::Vec2 size;
        engine::Vec2 textPosition;
        engine::Vec2 textSizeDelta;
        bool title = true;
    };

    engine::SceneObject* keyLegendObject = nullptr;
    engine::SceneObject* keysTitleObject = nullptr;
    // The list's text and its look while driving, folded and after a crash.
    engine::TextLabel* keysLabel = nullptr;
    std::string drivingKeys;
    std::string foldedKeys;
    std::string afterCrashKeys;
    Look drivingLook;
    Look foldedLook;
    Look foldedAsideLook;
    Look afterCrashLook;
    // Where the next target is on the screen.
    const TargetGuide* targetGuide = nullptr;

    // Seconds the car moves with the list open before it folds.
    static constexpr float kFoldAfterSec = 3.0f;

    void Start() override;
    void Update() override;

    bool folded() const { return folded_; }

private:
    enum class Listed { None, Driving, Folded, FoldedAside, AfterCrash };
    void Show(bool shown);
    void ListKeys(Listed listed);
    // Where the folded tab goes this frame: a corner clear of the next target, or nowhere.
    Listed FoldedPlace() const;
    const Look& LookOf(Listed listed) const;
    bool desktop_ = false;
    bool shown_ = false;  // as the player left it
    bool tucked_ = false;
    bool folded_ = false;
    float movedSec_ = 0;
    Listed listed_ = Listed::None;
    float laidOutFor_ = 0;  // the screen's scale the look was set for
};

}  // namespace game
