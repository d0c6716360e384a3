/*
 * Moves one voice through its clip, run by run, adding samples to a buffer or only advancing when
 * there is none. Audible mixing and the silent game-clock catch-up share this path, so both wrap
 * and end a sound by the same rules.
 */
#include "engine/audio/AudioVoice.h"

#include <algorithm>

namespace engine {

void AudioVoice::Render(float* out, int64_t frames) {
    if (!playing || frames <= 0) return;
    const int64_t length = clip ? clip->frames() : 0;
    // A missing or empty clip ends the voice here; with a length of 0 the loop below would never
    // advance.
    if (length == 0) {
        playing = false;
        positionFrames = 0;
        return;
    }
    const float gain = mute ? 0.0f : volume;
    const float* samples = clip->samples().data();
    constexpr int kCh = AudioClip::kChannels;

    int64_t done = 0;
    while (done < frames) {
        // Only whole passes remain and nothing is written: skip them instead of walking a short
        // looping clip pass by pass.
        if (!out && loop && positionFrames == 0 && frames - done >= length) {
            // With a length of 100 and 250 frames left, the integer division gives 2 passes: done
            // grows by 200 and 50 frames remain to walk.
            done += (frames - done) / length * length;
        }
        const int64_t run = std::min(frames - done, length - positionFrames);
        if (out && gain != 0.0f) {
            float* dst = out + done * kCh;
            const float* src = samples + positionFrames * kCh;
            for (int64_t i = 0; i < run * kCh; ++i) dst[i] += gain * src[i];
        }
        done += run;
        positionFrames += run;
        if (positionFrames >= length) {
            positionFrames = 0;
            if (!loop) {
                playing = false;
                return;
            }
        }
    }
}

}  // namespace engine
