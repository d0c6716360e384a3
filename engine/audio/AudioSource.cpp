/*
 * Controls the playback of one sound. Getters, setters and transport calls reach voice_ under the
 * mixer's mutex, which Lock takes. OnEnable registers the source with the current mixer and
 * OnDisable stops and unregisters it; Play can register it earlier. A position set while nothing
 * plays is carried into the next Play by cued_, and paused_ tells a paused source from a stopped
 * one.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// Each kind is one bit of warned_, so they are tracked separately: after a volume warning (1) and
// a time warning (2) it holds 3.
enum WarningKind : unsigned {
    kVolumeOutOfRange = 1u << 0,
    kTimeOutOfRange = 1u << 1,
    kNoMixer = 1u << 2,
    kPlayWhileBuilding = 1u << 3,
};

}  // namespace

AudioSource::~AudioSource() {
    Unregister();
}

// Without a mixer the returned lock owns nothing. With one, CatchUpLocked runs under the mutex
// before the caller sees voice_. The mutex is not recursive, so a method holding this lock must
// not call another that takes it.
std::unique_lock<std::mutex> AudioSource::Lock() const {
    if (!mixer_) return {};
    std::unique_lock lock(mixer_->mutex_);
    mixer_->CatchUpLocked(*this);
    return lock;
}

void AudioSource::WarnOnce(unsigned kind, const std::string& line) {
    if (warned_ & kind) return;
    warned_ |= kind;
    Log::Warning("audio: AudioSource '" + sceneObject().Path() + "': " + line);
}

void AudioSource::Unregister() {
    if (mixer_) mixer_->Unregister(*this);
}

float AudioSource::volume() const {
    auto lock = Lock();
    return voice_.volume;
}

void AudioSource::SetVolume(float volume) {
    // std::clamp would let NaN through, so it becomes 0; NaN also compares unequal to that, so the
    // warning still comes.
    float clamped = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (clamped != volume) {
        WarnOnce(kVolumeOutOfRange,
                 "volume " + std::to_string(volume) + " is outside 0..1; using " + std::to_string(clamped));
    }
    auto lock = Lock();
    voice_.volume = clamped;
}

bool AudioSource::mute() const {
    auto lock = Lock();
    return voice_.mute;
}

void AudioSource::SetMute(bool mute) {
    auto lock = Lock();
    voice_.mute = mute;
}

bool AudioSource::loop() const {
    auto lock = Lock();
    return voice_.loop;
}

void AudioSource::SetLoop(bool loop) {
    auto lock = Lock();
    voice_.loop = loop;
}

void AudioSource::Play() {
    // A clip that failed to load was reported by its loader; playing it is silently nothing.
    if (!clip || clip->frames() == 0) return;
    const bool building = sceneObject().scene().building();
    if (!mixer_ && !building && isActiveAndEnabled()) {
        // Another object's Awake may play this source before its own OnEnable has run.
        if (Mixer* mixer = Mixer::Current()) mixer->Register(*this);
    }
    if (!mixer_) {
        // A disabled source is silent by design; anything else here is a set-up slip.
        if (building) {
            WarnOnce(kPlayWhileBuilding, "Play while its scene is being built is ignored; set playOnAwake");
        } else if (isActiveAndEnabled()) {
            WarnOnce(kNoMixer, "no audio mixer is running; the sound is not played");
        }
        return;
    }
    auto lock = Lock();
    // Without a cue the sound starts over, even when it is already playing. The minimum matters if
    // the clip was changed after SetTime: a cue at frame 88200 in a clip of 44100 frames starts at
    // its end.
    const int64_t start = cued_ ? std::min(voice_.positionFrames, clip->frames()) : 0;
    voice_.clip = clip;
    voice_.positionFrames = start;
    voice_.playing = true;
    clockAnchorFrames_ = Mixer::GameClockFrames();
    cued_ = false;
    paused_ = false;
}

void AudioSource::Stop() {
    auto lock = Lock();
    voice_.playing = false;
    voice_.positionFrames = 0;
    cued_ = false;
    paused_ = false;
}

void AudioSource::Pause() {
    auto lock = Lock();
    if (!voice_.playing) return;
    voice_.playing = false;
    paused_ = true;
}

void AudioSource::UnPause() {
    auto lock = Lock();
    // Stop and Play clear paused_, so a stopped source is not resumed here.
    if (!paused_ || !mixer_) return;
    voice_.playing = true;
    clockAnchorFrames_ = Mixer::GameClockFrames();
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    auto lock = Lock();
    return voice_.playing;
}

bool AudioSource::isPaused() const {
    auto lock = Lock();
    return paused_;
}

float AudioSource::time() const {
    auto lock = Lock();
    return static_cast<float>(voice_.positionFrames) / AudioClip::kSampleRate;
}

void AudioSource::SetTime(float seconds) {
    auto lock = Lock();
    // While playing the position belongs to the clip being heard; otherwise to the next Play's.
    const std::shared_ptr<const AudioClip> target = voice_.playing ? voice_.clip : clip;
    const float length = target ? target->lengthSec() : 0.0f;
    const float clamped = std::isnan(seconds) ? 0.0f : std::clamp(seconds, 0.0f, length);
    if (clamped != seconds) {
        WarnOnce(kTimeOutOfRange, "time " + std::to_string(seconds) + " s is outside the clip (0.." +
                                      std::to_string(length) + " s); using " + std::to_string(clamped));
    }
    const int64_t frames = target ? target->frames() : 0;
    // 0.5 s becomes frame 22050. The length is a rounded float, so the frame count is applied as a
    // second, exact limit.
    voice_.positionFrames = std::min(
        static_cast<int64_t>(std::llround(static_cast<double>(clamped) * AudioClip::kSampleRate)), frames);
    clockAnchorFrames_ = Mixer::GameClockFrames();
    if (!voice_.playing) cued_ = true;
}

float AudioSource::clipLength() const {
    return clip ? clip->lengthSec() : 0.0f;
}

void AudioSource::OnEnable() {
    if (Mixer* mixer = Mixer::Current()) mixer->Register(*this);
    if (playOnAwake && !playedOnAwake_) {
        // OnDisable does not clear this, so enabling the source again does not replay the sound.
        playedOnAwake_ = true;
        Play();
    }
}

void AudioSource::OnDisable() {
    // Stop comes first, while the source is still registered, so that voice_ changes under the
    // mixer's mutex.
    Stop();
    Unregister();
}

void AudioSource::OnDestroy() {
    Unregister();
}

}  // namespace engine
