#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Component.h"

namespace engine {

class Mixer;

// Plays one clip on its scene object. It is heard only while it is enabled and its object is
// active: disabling it stops it. Nothing plays without a running Mixer.
class AudioSource : public Component {
public:
    // Null is allowed (a sound that failed to load): the source then stays silent. A clip
    // assigned while playing is used from the next Play.
    std::shared_ptr<AudioClip> clip;
    // Play when the source is enabled for the first time.
    bool playOnAwake = false;

    ~AudioSource() override;

    // 0..1; a value outside is clamped (and logged once).
    float volume() const;
    void SetVolume(float volume);
    // A muted source goes on playing, silently.
    bool mute() const;
    void SetMute(bool mute);
    bool loop() const;
    void SetLoop(bool loop);

    // Starts from the beginning, or from the position SetTime gave while it was not playing.
    // Playing again while playing starts over.
    void Play();
    // Position back to 0.
    void Stop();
    // Keeps the position; UnPause goes on from there.
    void Pause();
    void UnPause();
    bool isPlaying() const;
    bool isPaused() const;

    // The playback position in seconds. On a source that is not playing, SetTime sets where the
    // next Play starts. Clamped to the clip (and logged once) when outside it.
    float time() const;
    void SetTime(float seconds);
    // The length of `clip`, 0 without one.
    float clipLength() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Mixer;

    // Holds the mixer's lock (none while unregistered: then nothing else sees the voice) and, on
    // the clocked back end, brings the position up to the game clock first.
    std::unique_lock<std::mutex> Lock() const;
    void WarnOnce(unsigned kind, const std::string& line);
    void Unregister();

    Mixer* mixer_ = nullptr;
    // Shared with the audio thread; guarded by the mixer's lock. Mutable because reading the
    // position on the clocked back end first brings it up to date.
    mutable AudioVoice voice_;
    // Clocked back end: the game clock, in frames, up to which voice_ has been advanced.
    mutable int64_t clockAnchorFrames_ = 0;
    // SetTime on a source that is not playing: the next Play starts there, not at 0.
    bool cued_ = false;
    bool paused_ = false;
    bool playedOnAwake_ = false;
    unsigned warned_ = 0;
};

}  // namespace engine
