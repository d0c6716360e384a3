/*
 * Plays a clip by the game clock: the position is an anchor plus the game time passed since the
 * clock started, and each Update() takes the decoder's picture due at that position. Play() opens
 * the decoder; once it is ready or has failed, CheckPrepared() takes over its length and sound and
 * starts the clock if play was asked for. Pausing, stopping and seeking move the anchor. The sound
 * is corrected to this clock, not the clock to the sound. A failed clip counts as prepared with
 * length 0, so playing it goes straight to the end handlers.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// How long a player on the simulated clock waits for the decoder before it goes on without it.
constexpr double kOpenWaitSec = 10;
constexpr double kPictureWaitSec = 3;
// Real-time play: the sound is put back in step when it strays this far from the picture.
constexpr double kMaxAudioDriftSec = 0.08;

#ifdef __EMSCRIPTEN__
// A browser's main thread must never wait on a worker (the page would freeze, and the browser
// warns of it): a decoder still stopping is kept here and freed once its worker has returned.
struct StoppingDecoders {
    // `scheduled` is true while a FreeStoppedDecoders call is pending, so several decoders share
    // one timer.
    std::vector<std::unique_ptr<VideoDecoder>> list;
    bool scheduled = false;
};
StoppingDecoders& Stopping() {
    // Never destroyed: at exit a worker may still be running.
    static auto* stopping = new StoppingDecoders;
    return *stopping;
}

void FreeStoppedDecoders(void*) {
    StoppingDecoders& s = Stopping();
    s.scheduled = false;
    for (auto it = s.list.begin(); it != s.list.end();) {
        // Erasing destroys the decoder, so only finished ones go: the destructor of any other
        // would wait for its worker.
        it = (*it)->finished() ? s.list.erase(it) : it + 1;
    }
    if (!s.list.empty()) {
        s.scheduled = true;
        emscripten_async_call(FreeStoppedDecoders, nullptr, 15);
    }
}
#endif

// Ends a decoder's work. On the desktop it is joined now (its worker stops within a packet).
void RetireDecoder(std::unique_ptr<VideoDecoder> decoder) {
    // On the desktop nothing follows: the parameter dies on return, and its destructor stops and
    // joins the worker.
    if (!decoder) return;
#ifdef __EMSCRIPTEN__
    decoder->Stop();
    if (decoder->finished()) return;
    StoppingDecoders& s = Stopping();
    s.list.push_back(std::move(decoder));
    if (!s.scheduled) {
        s.scheduled = true;
        emscripten_async_call(FreeStoppedDecoders, nullptr, 15);
    }
#endif
}

}  // namespace

// After Release() the pointer is already null and this does nothing.
VideoPlayer::~VideoPlayer() {
    RetireDecoder(std::move(decoder_));
}

void VideoPlayer::Awake() {
    if (!audioOutput) audioOutput = sceneObject().GetComponent<AudioSource>();
}

void VideoPlayer::OnEnable() {
    if (playOnAwake && clip_) Play();
}

// Stopping rewinds but keeps the decoder, so a player enabled again does not open the file anew.
void VideoPlayer::OnDisable() {
    Stop();
}

void VideoPlayer::OnDestroy() {
    Release();
    if (Renderer* r = Renderer::Current()) r->ReleasePixels(this);
}

// pictureVersion_ is not reset: the next clip's first picture then gets a number not yet used
// under the same key.
void VideoPlayer::Release() {
    RetireDecoder(std::move(decoder_));
    prepared_ = false;
    failed_ = false;
    length_ = 0;
    playing_ = false;
    paused_ = false;
    clockRunning_ = false;
    anchorPos_ = 0;
    endRaised_ = false;
    havePicture_ = false;
    if (audioOutput) {
        audioOutput->Stop();
        audioOutput->clip = nullptr;
    }
}

// Clips are compared by pointer, not by path. A new clip leaves the player stopped at 0, so the
// caller has to call Play() again.
void VideoPlayer::SetClip(VideoClipPtr clip) {
    if (clip == clip_) return;
    Release();
    clip_ = std::move(clip);
}

void VideoPlayer::Prepare() {
    // A failed decoder also stays in place, so the file is not tried again until Release() drops
    // it.
    if (!clip_ || decoder_) return;
    decoder_ = std::make_unique<VideoDecoder>(clip_->path, clip_->name);
    if (waitForDecoding_ && !decoder_->WaitUntilOpen(kOpenWaitSec))
        Log::Warning("video " + clip_->name + ": still opening after " + std::to_string(kOpenWaitSec) + " s");
    CheckPrepared();
}

bool VideoPlayer::isPrepared() const {
    return prepared_;
}

bool VideoPlayer::CheckPrepared() {
    if (prepared_) return true;
    if (!decoder_) return false;
    switch (decoder_->state()) {
        case VideoDecoder::State::Opening:
            return false;
        case VideoDecoder::State::Failed:
            failed_ = true;
            length_ = 0;
            break;
        case VideoDecoder::State::Ready:
            length_ = decoder_->lengthSec();
            if (audioOutput) audioOutput->clip = decoder_->audio();
            break;
    }
    prepared_ = true;
    // A position set while the length was unknown is clamped now: 30 on a 12-second clip becomes
    // 12.
    anchorPos_ = std::min(anchorPos_, length_);
    // The clock of a clip played while still opening starts here, so the opening time is not
    // counted as played.
    if (playing_ && !clockRunning_) StartClock();
    return true;
}

void VideoPlayer::StartClock() {
    clockRunning_ = true;
    anchorGameTime_ = Time::timeAsDouble();
    if (!audioOutput) return;
    const auto& sound = audioOutput->clip;
    // The sound may be shorter than the picture: from position 9 with 8 seconds of sound, the
    // picture runs on in silence.
    if (sound && anchorPos_ < sound->lengthSec()) {
        audioOutput->SetTime(static_cast<float>(anchorPos_));
        audioOutput->Play();
    } else {
        audioOutput->Stop();
    }
}

void VideoPlayer::Play() {
    if (!clip_) return;
    if (playing_) return;
    // endRaised_ tells a clip that ran out from one moved to its end by SetTime(), which is not
    // rewound.
    if (endRaised_ && prepared_ && anchorPos_ >= length_) {
        // A clip that has ended plays again from its start.
        anchorPos_ = 0;
        endRaised_ = false;
        if (decoder_) decoder_->Seek(0);
    }
    // Set before Prepare(), so that a clip which opens at once has its clock started in
    // CheckPrepared(); the test after it serves a player prepared earlier.
    playing_ = true;
    paused_ = false;
    Prepare();
    if (prepared_ && !clockRunning_) StartClock();
}

void VideoPlayer::Pause() {
    if (!clip_) return;
    // Read before the clock is switched off, since time() then returns the old anchor. Anchored at
    // 2 when the game time was 10 and paused at 13, the clip stays at 5.
    anchorPos_ = time();
    clockRunning_ = false;
    playing_ = false;
    paused_ = true;
    if (audioOutput) audioOutput->Pause();
}

void VideoPlayer::Stop() {
    playing_ = false;
    paused_ = false;
    clockRunning_ = false;
    anchorPos_ = 0;
    endRaised_ = false;
    if (audioOutput) audioOutput->Stop();
    if (decoder_ && prepared_ && !failed_) decoder_->Seek(0);
}

double VideoPlayer::time() const {
    if (!clockRunning_) return anchorPos_;
    return std::min(length_, anchorPos_ + (Time::timeAsDouble() - anchorGameTime_));
}

double VideoPlayer::length() const {
    return length_;
}

void VideoPlayer::SetTime(double seconds) {
    if (std::isnan(seconds)) seconds = 0;
    seconds = std::max(0.0, seconds);
    // Before the clip is prepared length_ is still 0 and would pull every position to the start,
    // so the upper limit waits for CheckPrepared().
    if (prepared_) seconds = std::min(seconds, length_);
    anchorPos_ = seconds;
    anchorGameTime_ = Time::timeAsDouble();
    endRaised_ = false;
    if (decoder_ && !failed_) decoder_->Seek(seconds);
    if (audioOutput && audioOutput->clip) {
        const float len = audioOutput->clip->lengthSec();
        if (seconds < len) {
            audioOutput->SetTime(static_cast<float>(seconds));
        } else {
            audioOutput->Stop();
        }
    }
}

void VideoPlayer::SetDirectAudioVolume(uint16_t track, float volume) {
    if (track != 0) {
        if (!warnedTrack_)
            Log::Warning("video player " + sceneObject().Path() + ": it has only audio track 0");
        warnedTrack_ = true;
        return;
    }
    // NaN has to be caught first because std::clamp would let it through.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (audioOutput) audioOutput->SetVolume(volume_);
}

float VideoPlayer::GetDirectAudioVolume(uint16_t track) const {
    return track == 0 ? volume_ : 0.0f;
}

void VideoPlayer::AddLoopPointReachedHandler(EventHandler handler) {
    loopPointReached_.push_back(std::move(handler));
}

void VideoPlayer::ClearLoopPointReachedHandlers() {
    loopPointReached_.clear();
}

Renderer::PixelImage VideoPlayer::picture() const {
    Renderer::PixelImage image;
    image.key = this;
    // Without a picture only the key is filled in. Otherwise the pixels stay owned by picture_,
    // and the pointer lasts until the next picture replaces them.
    if (!havePicture_ || !picture_.pixels) return image;
    image.version = pictureVersion_;
    image.width = picture_.width;
    image.height = picture_.height;
    // Rows are padded for the converter: the texture upload steps by the buffer's own pitch.
    image.pitch = picture_.pitch;
    image.pixels = picture_.pixels.get();
    return image;
}

void VideoPlayer::ShowPictureAt(double seconds) {
    if (!decoder_ || failed_) return;
    // When nothing new is due the last picture stays and the version does not change. With no
    // waiting the call returns at once.
    if (decoder_->TakePicture(seconds, picture_, waitForDecoding_ ? kPictureWaitSec : 0)) {
        havePicture_ = true;
        ++pictureVersion_;
        ++picturesShown_;
    }
}

void VideoPlayer::ReachEnd() {
    anchorPos_ = length_;
    clockRunning_ = false;
    playing_ = false;
    paused_ = false;
    if (audioOutput) audioOutput->Stop();
    if (endRaised_) return;
    // Raised before the handlers run, so a handler that calls Play() gets the rewind to the start.
    // It also keeps one end from being reported twice.
    endRaised_ = true;
    // A handler may change the clip or play again; it sees the player as it is now.
    const std::vector<EventHandler> handlers = loopPointReached_;
    for (const EventHandler& h : handlers) h(*this);
}

void VideoPlayer::Update() {
    if (!decoder_) return;
    if (!CheckPrepared()) return;
    if (failed_) {
        if (playing_) ReachEnd();
        return;
    }
    const double t = time();
    // Runs for a paused or stopped player too, so a seek shows its picture without playing. Coming
    // before the end test, it also lets the last picture appear.
    ShowPictureAt(t);
    if (playing_ && clockRunning_ && t >= length_) {
        ReachEnd();
        return;
    }
    if (playing_ && audioOutput && audioOutput->isPlaying()) {
        const Mixer* mixer = Mixer::Current();
        // Only a real device plays at its own pace. At 5.00 a sound at 5.05 is left alone, while
        // one at 4.90 is moved, as small corrections would be heard as jumps.
        if (mixer && mixer->backend() == Mixer::Backend::Device &&
            std::abs(static_cast<double>(audioOutput->time()) - t) > kMaxAudioDriftSec)
            audioOutput->SetTime(static_cast<float>(t));
    }
}

}  // namespace engine
