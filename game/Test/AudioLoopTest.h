#pragma once

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"

namespace engine {
class AudioSource;
}  // namespace engine

namespace game {

// A sound trial: replays its source's clip over and over, each restart a little into the clip
// and faded in, on a repeating timer of game time.
class AudioLoopTest : public engine::Component {
public:
    engine::AudioSource* audioSource = nullptr;
    // Both the fade-in time and the position in the clip at which each restart begins.
    float crossfadeDuration = 0;

    void Awake() override;
    void Start() override;

private:
    void CrossfadeLoop();
    engine::FrameTask Crossfade();
    // The repeating timer: first after (clip length - crossfadeDuration), then every clip length.
    engine::FrameTask RepeatCrossfadeLoop(double firstDelaySec, double periodSec);

    float originalVolume = 0;
};

}  // namespace game
