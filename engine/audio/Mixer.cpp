/*
 * Sums the playing voices into a stereo buffer and limits its peaks, with one mutex guarding the
 * source list, the voices and the limiter gain. With a device, the audio thread enters through
 * FillFromDevice, which mixes and advances in one go. Without one, a LateUpdate hook and the
 * functions that report or preview the mix call CatchUpLocked, which advances voices by the game
 * clock and writes no sound. The list holds raw pointers it does not own, so a source has to
 * unregister before it is destroyed.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

// Starts as Silent and becomes Device only once a device has opened, so a failed open falls
// through to the game-clock hook below.
Mixer::Mixer(MainLoop& loop, Backend requested) : backend_(Backend::Silent), loop_(loop) {
    if (requested == Backend::Device) {
        std::string error;
        device_ = AudioDevice::Open([this](float* out, int frames) { FillFromDevice(out, frames); }, &error);
        if (device_) {
            backend_ = Backend::Device;
            Log::Info("audio: playing through the '" + device_->driverName() + "' driver");
        } else {
            Log::Warning("audio: cannot open a sound device (" + error +
                         "); sounds run silently on the game clock");
        }
    }
    if (backend_ == Backend::Silent) {
        lateUpdateHook_ = loop_.AddHook(MainLoop::Phase::LateUpdate, [this] { CatchUpAll(); });
    }
}

Mixer::~Mixer() {
    // The device is closed before the lock is taken, because its callback needs the same mutex: a
    // close that waited for a running callback while holding it would deadlock.
    device_.reset();
    // Zero means that no hook was added, as on the device back end.
    if (lateUpdateHook_ != 0) loop_.RemoveHook(lateUpdateHook_);
    // Sources outlive the mixer when the audio system goes before the scene: they fall silent
    // and no longer point here.
    std::lock_guard lock(mutex_);
    for (AudioSource* source : sources_) {
        source->mixer_ = nullptr;
        source->voice_.playing = false;
        source->voice_.positionFrames = 0;
        source->paused_ = false;
    }
    sources_.clear();
}

Mixer* Mixer::Current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetService<Mixer>() : nullptr;
}

void Mixer::SetSoundOff(bool off) {
    // The flag is atomic, so the audio thread can read it without this call taking the lock.
    soundOff_ = off;
}

void Mixer::SetPaused(bool paused) {
    paused_ = paused;
    if (device_) device_->SetPaused(paused);
}

size_t Mixer::sourceCount() const {
    std::lock_guard lock(mutex_);
    return sources_.size();
}

double Mixer::limiterGain() const {
    std::lock_guard lock(mutex_);
    return limiterGain_;
}

std::string Mixer::Describe() const {
    auto number = [](double v) {
        if (std::isnan(v)) return std::string("NaN");
        if (std::isinf(v)) return std::string(v > 0 ? "+inf" : "-inf");
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", v);
        return std::string(text);
    };
    std::lock_guard lock(mutex_);
    std::string line = std::string(backend_ == Backend::Device ? "device" : "silent") +
                       (paused_ ? ", paused" : "") + (soundOff_ ? ", sound off" : "") + ", limiter gain " +
                       number(limiterGain_) + ", " +
                       std::to_string(sources_.size()) + " sources";
    for (const AudioSource* source : sources_) {
        // Brings the position up to this frame on the silent back end, so a sound that has ended
        // since the last catch-up is reported as stopped. With a device it does nothing.
        CatchUpLocked(*source);
        const AudioVoice& v = source->voice_;
        line += "; " + source->sceneObject().Path() + " [" + (v.clip ? v.clip->name() : std::string("no clip")) +
                "] " + (v.playing ? "playing" : source->paused_ ? "paused" : "stopped") + " volume " +
                number(v.volume) + (v.mute ? " muted" : "") + (v.loop ? " loop" : "") + " at " +
                number(static_cast<double>(v.positionFrames) / AudioClip::kSampleRate) + " s";
    }
    return line;
}

void Mixer::Register(AudioSource& source) {
    assert((source.mixer_ == nullptr || source.mixer_ == this) && "a source plays on one mixer");
    // A second entry for the same source would be mixed and advanced twice.
    if (source.mixer_ == this) return;
    std::lock_guard lock(mutex_);
    sources_.push_back(&source);
    source.mixer_ = this;
}

// The pointer leaves the list under the lock, so once this returns the audio thread can no longer
// reach the source through it.
void Mixer::Unregister(AudioSource& source) {
    if (source.mixer_ != this) return;
    std::lock_guard lock(mutex_);
    std::erase(sources_, &source);
    source.mixer_ = nullptr;
}

// At 44100 Hz, 0.5 s is 22050 frames; a product that comes out as 22049.9999999 still floors to
// 22050.
int64_t Mixer::GameClockFrames() {
    // The epsilon keeps a sum of frame times that lands on a whole frame from flooring one short.
    return static_cast<int64_t>(std::floor(Time::timeAsDouble() * AudioClip::kSampleRate + 1e-6));
}

// Renders the clock frames since the source's anchor without output, then moves the anchor to now,
// so a second call in the same frame advances nothing. The anchor also moves for voices that are
// not playing, so idle time is not charged to them when they play again. A clock that reads lower
// than the anchor counts as 0 frames.
void Mixer::CatchUpLocked(const AudioSource& source) const {
    if (backend_ != Backend::Silent) return;
    const int64_t now = GameClockFrames();
    if (source.voice_.playing)
        source.voice_.Render(nullptr, std::max<int64_t>(0, now - source.clockAnchorFrames_));
    source.clockAnchorFrames_ = now;
}

void Mixer::CatchUpAll() {
    std::lock_guard lock(mutex_);
    for (const AudioSource* source : sources_) CatchUpLocked(*source);
}

void Mixer::MixLocked(float* out, int frames, bool advance) const {
    for (const AudioSource* source : sources_) {
        if (!source->voice_.playing) continue;
        if (advance) {
            source->voice_.Render(out, frames);
        } else {
            // A preview renders a copy, so the shared voice keeps its position; for the same
            // reason the limiter's gain is not stored below.
            AudioVoice copy = source->voice_;
            copy.Render(out, frames);
        }
    }
    // The buffer is wiped only after the voices have advanced. The limiter is skipped, so its gain
    // stays as it was.
    if (soundOff_) {
        std::fill(out, out + static_cast<ptrdiff_t>(frames) * AudioClip::kChannels, 0.0f);
        return;
    }
    const double gain = LimitPeaks(out, frames, limiterGain_);
    if (advance) limiterGain_ = gain;
}

// For each frame the gain first recovers a small step towards 1, then drops at once if the louder
// channel would pass the ceiling. The step closes about 63% of the gap in kReleaseSeconds, which
// is 11025 frames. At gain 1, a peak of 1.6828 brings the gain down to 0.8413951 / 1.6828, about
// 0.5.
double Mixer::LimitPeaks(float* out, int frames, double gain) {
    // In double: a float gain a hair under 1 stops recovering, its step lost in rounding.
    static const double release = 1.0 - std::exp(-1.0 / (kReleaseSeconds * AudioClip::kSampleRate));
    static_assert(AudioClip::kChannels == 2, "the limiter links the two channels of a frame");
    for (int f = 0; f < frames; ++f) {
        float* frame = out + static_cast<ptrdiff_t>(f) * 2;
        // Both channels get the same gain, so the picture of the sound does not move.
        const double peak = std::max(std::abs(frame[0]), std::abs(frame[1]));
        gain += (1.0 - gain) * release;
        // The recovery only creeps closer to 1; snapping the last bit lets a quiet mix pass
        // through unscaled.
        if (gain > 0.99999) gain = 1.0;
        // A NaN peak fails this comparison and leaves the gain alone. An infinite peak drives it
        // to 0, and infinity times 0 is NaN, which the checks below turn into silence.
        if (peak * gain > kCeiling) gain = kCeiling / peak;
        if (!std::isfinite(gain)) gain = 1.0;
        if (gain != 1.0) {
            frame[0] = static_cast<float>(frame[0] * gain);
            frame[1] = static_cast<float>(frame[1] * gain);
        }
        // NaN from a damaged clip must never reach the device.
        frame[0] = std::isfinite(frame[0]) ? std::clamp(frame[0], -kCeiling, kCeiling) : 0.0f;
        frame[1] = std::isfinite(frame[1]) ? std::clamp(frame[1], -kCeiling, kCeiling) : 0.0f;
    }
    return gain;
}

// The audio thread waits here while another thread holds the lock, so work done under it elsewhere
// has to stay short.
void Mixer::FillFromDevice(float* out, int frames) {
    std::lock_guard lock(mutex_);
    MixLocked(out, frames, true);
}

std::vector<float> Mixer::RenderForTest(int frames) const {
    // A negative count gives an empty buffer instead of wrapping to a huge size.
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0)) * AudioClip::kChannels, 0.0f);
    std::lock_guard lock(mutex_);
    for (const AudioSource* source : sources_) CatchUpLocked(*source);
    MixLocked(out.data(), static_cast<int>(out.size() / AudioClip::kChannels), false);
    return out;
}

}  // namespace engine
