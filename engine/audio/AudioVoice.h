#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

// What the mixer needs of one playing source. A source's voice is shared with the audio thread,
// so it is only touched under the mixer's lock.
struct AudioVoice {
    // Taken when the source starts playing, so that a clip swapped while it plays cannot vanish
    // under the audio thread.
    std::shared_ptr<const AudioClip> clip;
    int64_t positionFrames = 0;
    bool playing = false;
    float volume = 1.0f;
    bool mute = false;
    bool loop = false;

    // Adds the next `frames` frames, scaled by the volume (silence when muted), into `out`
    // (interleaved stereo; null only advances), and moves the position on. At the clip's end a
    // looping voice starts over; any other voice stops with its position back at 0.
    void Render(float* out, int64_t frames);
};

}  // namespace engine
