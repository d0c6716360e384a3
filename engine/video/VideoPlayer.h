#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

class AudioSource;

// Plays one clip at a time: the picture is decoded off the main thread and shown through a
// VideoSurface, the sound goes out through an AudioSource of the same object (audio track 0) and
// the game's mixer. The playback position follows the game clock, as sounds do, so on the
// simulated clock of a headless run pictures, sound and the end of the clip come at the same
// game times every run. A clip that cannot be opened or decoded is logged once and plays as a
// clip of length 0: it ends at once.
class VideoPlayer : public Component {
public:
    using EventHandler = std::function<void(VideoPlayer&)>;

    // Play as soon as the player is enabled, with the clip it has then.
    bool playOnAwake = true;
    // Audio track 0; when null, the AudioSource of the player's own object is taken in Awake.
    AudioSource* audioOutput = nullptr;

    // With a simulated clock the player waits for the decoder (at most a few seconds), so that a
    // frame never shows a picture later than its time says; in real-time play it never waits and
    // shows the newest picture decoded.
    static void SetWaitForDecoding(bool wait) { waitForDecoding_ = wait; }
    static bool waitForDecoding() { return waitForDecoding_; }

    ~VideoPlayer() override;

    // A new clip stops the old one; it is prepared by Prepare or Play.
    void SetClip(VideoClipPtr clip);
    const VideoClipPtr& clip() const { return clip_; }

    // Starts opening the clip (off the main thread); does nothing when it is already prepared or
    // being prepared.
    void Prepare();
    // Open, with its first picture decoded; also true for a clip that failed (it has length 0).
    bool isPrepared() const;

    // From the paused position, or from the start after the clip ended or was stopped.
    void Play();
    void Pause();
    // Back to 0, not playing.
    void Stop();
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }

    // The playback position in seconds, from the clip's first timestamp; it never passes length.
    double time() const;
    void SetTime(double seconds);
    // 0 until prepared, and for a clip that failed.
    double length() const;

    // The volume of an audio track, 0..1. Only track 0 exists.
    void SetDirectAudioVolume(uint16_t track, float volume);
    float GetDirectAudioVolume(uint16_t track) const;

    // Raised on the main thread when the clip reaches its end, once per play-through.
    void AddLoopPointReachedHandler(EventHandler handler);
    void ClearLoopPointReachedHandlers();

    // The picture to show now (pixels null while there is none).
    Renderer::PixelImage picture() const;
    // Timestamp of the picture shown, -1 when none.
    double pictureTimeSec() const { return havePicture_ ? picture_.ptsSec : -1; }
    uint64_t picturesShown() const { return picturesShown_; }
    const VideoDecoder* decoder() const { return decoder_.get(); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Once the decoder has opened the clip: takes its length and sound, and starts the clock if
    // Play was asked for meanwhile. True when prepared.
    bool CheckPrepared();
    void StartClock();
    void ShowPictureAt(double seconds);
    void ReachEnd();
    void Release();

    static inline bool waitForDecoding_ = true;

    VideoClipPtr clip_;
    std::unique_ptr<VideoDecoder> decoder_;
    bool prepared_ = false;
    bool failed_ = false;
    double length_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    // The clock: `anchorPos_` at game time `anchorGameTime_` while running, else frozen there.
    bool clockRunning_ = false;
    double anchorPos_ = 0;
    double anchorGameTime_ = 0;
    // An end already raised for this play-through.
    bool endRaised_ = false;
    float volume_ = 1;
    std::vector<EventHandler> loopPointReached_;
    VideoDecoder::Picture picture_;
    bool havePicture_ = false;
    uint64_t pictureVersion_ = 0;
    uint64_t picturesShown_ = 0;
    bool warnedTrack_ = false;
};

}  // namespace engine
