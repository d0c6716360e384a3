#pragma once

#include <functional>
#include <vector>

#include "engine/core/FrameTask.h"
#include "engine/math/Vec.h"

namespace engine {

class AudioSource;

// A linear volume ramp on the game clock: from `from` to `to` over `seconds`.
struct VolumeFade {
    float from = 1;
    float to = 0;
    float seconds = 0.1f;

    // The volume `elapsedSec` into the ramp.
    float At(float elapsedSec) const {
        const float t = seconds > 0 ? Clamp01(elapsedSec / seconds) : 1.0f;
        return from + (to - from) * t;
    }
};

// Sets one target's volume; false once the target has gone (its object destroyed), and the fade
// then leaves it alone.
using VolumeTarget = std::function<bool(float volume)>;

// A source reached through a checked handle.
VolumeTarget VolumeOf(AudioSource* source);

// The frame task every sound fade of the game runs: the first step at once, then one a frame,
// each adding the frame's time (also when started inside a fixed step) and setting every target
// to the ramp's volume, until the ramp's time has passed; then every target gets the end volume
// and `atEnd` runs. Started through Component::StartTask it belongs to its owner's object and
// ends, without `atEnd`, when that object is deactivated or destroyed.
FrameTask FadeVolume(std::vector<VolumeTarget> targets, VolumeFade fade, std::function<void()> atEnd = {});

// The usual fade-out: from `startVolume` to silence over `seconds`, then each source that is
// still there is stopped and given `startVolume` again, and `atEnd` runs.
FrameTask FadeOutAndStop(std::vector<AudioSource*> sources, float seconds, std::function<void()> atEnd = {},
                         float startVolume = 1);

}  // namespace engine
