#include "game/Test/AudioLoopTest.h"

#include <cassert>

#include "engine/audio/AudioSource.h"
#include "engine/audio/VolumeFade.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace game {

void AudioLoopTest::Awake() {
    assert(audioSource && "AudioLoopTest: its audio source must be wired");
}

void AudioLoopTest::Start() {
    originalVolume = audioSource->volume();
    audioSource->SetLoop(false);
    const float clipLength = audioSource->clipLength();
    if (clipLength <= 0) {
        engine::Log::Warning("AudioLoopTest '" + sceneObject().Path() +
                             "': the source has no clip; nothing to loop");
        return;
    }
    StartTask(RepeatCrossfadeLoop(clipLength - crossfadeDuration, clipLength));
}

engine::FrameTask AudioLoopTest::RepeatCrossfadeLoop(double firstDelaySec, double periodSec) {
    // Each wait runs to the next point of a fixed schedule, so late frames do not add up.
    double nextAtSec = engine::Time::timeAsDouble() + firstDelaySec;
    for (;;) {
        co_await engine::WaitSeconds{nextAtSec - engine::Time::timeAsDouble()};
        CrossfadeLoop();
        nextAtSec += periodSec;
    }
}

void AudioLoopTest::CrossfadeLoop() {
    audioSource->SetVolume(0);
    // Play starts a source that is still playing over from 0; stopped, it keeps the position set
    // below.
    audioSource->Stop();
    audioSource->SetTime(crossfadeDuration);
    audioSource->Play();
    StartTask(Crossfade());
}

engine::FrameTask AudioLoopTest::Crossfade() {
    return engine::FadeVolume({engine::VolumeOf(audioSource)},
                              {audioSource->volume(), originalVolume, crossfadeDuration});
}

}  // namespace game
