#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/MainLoop.h"

namespace engine {

class AudioDevice;
class AudioSource;

// Mixes the enabled AudioSources. Two back ends:
// - Device: an SDL output device; its audio thread mixes the sources and moves them on.
// - Silent: no device; the game clock moves the sources on, so a run without sound (headless,
//   tests) ends its sounds exactly when the game time says, every run the same. A source counts
//   from the game time it was played at, and reading it mid-frame gives that frame's position,
//   so a sound started in Update is not charged for the frame it started in.
// Created by AudioSystem, which also makes it the engine's Mixer service.
class Mixer {
public:
    enum class Backend { Silent, Device };

    // A Device that cannot be opened logs one warning and becomes Silent.
    Mixer(MainLoop& loop, Backend requested);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The running engine's mixer; null when there is none.
    static Mixer* Current();

    Backend backend() const { return backend_; }
    // While the game is paused the device stops asking for sound; the silent back end follows
    // the game clock, which stops by itself.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    // The player's sound switch: while it is off the mix is silence, whatever each source's own
    // mute says; sources still move on, so switching back on finds them where the game is.
    void SetSoundOff(bool off);
    bool soundOff() const { return soundOff_; }
    size_t sourceCount() const;
    // The master limiter's gain now: 1 while the mix is under the ceiling.
    double limiterGain() const;
    // One line on what the mix is made of, for the log when a scene that should sound does not:
    // the pause, the limiter's gain, and each registered source with its object, clip, whether it
    // plays or is paused, volume, mute, loop and position. A value that is not a finite number
    // is named as such.
    std::string Describe() const;

    // The sources' side: an enabled source registers, a disabled or destroyed one leaves.
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);

    // What the next `frames` frames sound like (interleaved stereo, each sample within
    // +-kCeiling), without moving any source on.
    std::vector<float> RenderForTest(int frames) const;

    // The game clock in frames of 44100 Hz; the silent back end moves sources on by it.
    static int64_t GameClockFrames();

    // The loudest sample the mix ever puts out: -1.5 dBFS, so that a sum of loud sources (the
    // engine over the music and a clip) is turned down instead of clipping at full scale.
    static constexpr float kCeiling = 0.8413951f;
    // How fast the limiter gives the gain back once the mix is quiet again.
    static constexpr double kReleaseSeconds = 0.25;
    static double LimitPeaksForTest(float* out, int frames, double gain) { return LimitPeaks(out, frames, gain); }

private:
    friend class AudioSource;

    // Adds every playing source into the zeroed `out` and keeps the sum under kCeiling.
    void MixLocked(float* out, int frames, bool advance) const;
    // The master limiter over one mixed buffer, starting from `gain`; returns the gain it ends on.
    static double LimitPeaks(float* out, int frames, double gain);
    // The device's audio thread.
    void FillFromDevice(float* out, int frames);
    // Silent back end: moves `source` on to the game clock. Caller holds the lock.
    void CatchUpLocked(const AudioSource& source) const;
    void CatchUpAll();

    Backend backend_;
    MainLoop& loop_;
    int lateUpdateHook_ = 0;
    mutable std::mutex mutex_;
    std::vector<AudioSource*> sources_;
    bool paused_ = false;
    std::atomic<bool> soundOff_{false};
    // The master limiter's gain: drops at once to keep a peak under the ceiling, then recovers
    // smoothly, so a held accelerator is turned down evenly rather than squared off.
    mutable double limiterGain_ = 1.0;
    // Declared last: closed first, so no callback runs into a half-destroyed mixer.
    std::unique_ptr<AudioDevice> device_;
};

}  // namespace engine
