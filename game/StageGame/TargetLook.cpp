/*
 * Redraws a target each frame from a state worked out anew from the target object's activity and
 * the stage-clear flag. Awake stores the built colours, OnEnable resets the state, and Update
 * picks the state that Paint turns into fill alpha and outline.
 */
#include "game/StageGame/TargetLook.h"

#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/QuadRenderer.h"
#include "game/GameManager/DataManager.h"

namespace game {

void TargetLook::Awake() {
    assert(targetObject && "TargetLook: the target must be wired");
    baseColors_.clear();
    // Paint scales alpha from these copies; scaling the live colour instead would compound, 0.35
    // then 0.1225, and fade the target out.
    for (const engine::QuadRenderer* q : quads) baseColors_.push_back(q->color);
}

void TargetLook::OnEnable() {
    // Each stage start and replay shows the stage afresh: nothing is reached yet.
    wasLive_ = false;
    state_ = State::Upcoming;
    Paint();
}

void TargetLook::Update() {
    const DataManager* dm = DataManager::Instance();
    const bool live = targetObject->activeInHierarchy() && !(dm && dm->clearStage);
    if (live) wasLive_ = true;
    // Once the stage is cleared, even a target that was never live counts as reached.
    state_ = live ? State::Next : wasLive_ || (dm && dm->clearStage) ? State::Reached : State::Upcoming;
    Paint();
}

void TargetLook::Paint() {
    if (state_ != State::Next || !paintedWhileLive) {
        const float alpha = state_ == State::Reached ? kReachedAlpha : 1.0f;
        for (size_t i = 0; i < quads.size() && i < baseColors_.size(); ++i) {
            engine::Color c = baseColors_[i];
            c.a *= alpha;
            quads[i]->color = c;
        }
    }
    const bool marked = state_ == State::Next;
    const float pulse =
        0.5f + 0.5f * std::sin(engine::Time::time() * 2 * std::numbers::pi_v<float> * kMarkHz);
    for (engine::QuadRenderer* q : markQuads) {
        if (q->enabled() != marked) q->SetEnabled(marked);
        engine::Color c = markColor;
        // Alpha swings between 0.6 and 1.0, so the outline never vanishes mid-pulse.
        c.a = 0.6f + 0.4f * pulse;
        q->color = c;
    }
}

}  // namespace game
