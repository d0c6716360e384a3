#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/video/ClipReader.h"

namespace engine {

// One clip's decoding, on a worker thread of its own: it opens the file, decodes the whole
// sound track into an AudioClip (lecture clips are short), and then keeps a few pictures ahead
// of the playback position, converted to ARGB8888. The main thread takes pictures in time
// order and may ask for a seek; nothing here touches the engine.
class VideoDecoder {
public:
    using Limits = VideoLimits;

    // ARGB8888 rows, top first, `pitch` bytes apart (see VideoPicture).
    using Picture = VideoPicture;

    enum class State { Opening, Ready, Failed };

    // Starts the worker at once.
    VideoDecoder(std::string path, std::string name, Limits limits = {});
    // Stops the worker and waits for it.
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    State state() const;
    // Asks the worker to stop without waiting for it; it finishes within a packet's decoding.
    void Stop();
    // The worker has returned and touches this decoder no more: destroying it does not wait.
    bool finished() const { return finished_; }
    // Waits until the clip is open and its first picture decoded (or it failed); false on time-out.
    bool WaitUntilOpen(double timeoutSec) const;

    // Valid once Ready. The length is the picture's, from its first timestamp; sound beyond it is
    // not heard.
    double lengthSec() const { return lengthSec_; }
    int width() const { return width_; }
    int height() const { return height_; }
    double frameRate() const { return frameRate_; }
    // Null when the clip has no sound (or it could not be decoded).
    std::shared_ptr<AudioClip> audio() const { return audio_; }

    // Moves the decoding to `seconds`: pictures already queued are dropped, and the next one
    // handed out is the last picture at or before that time.
    void Seek(double seconds);

    // Takes the newest queued picture whose time is at or before `seconds` into `out` (older ones
    // are dropped). With `waitSec` > 0 it waits, at most that long in all, while the queue is
    // empty and the clip has not ended, so that a caller driven by a simulated clock sees the
    // picture that belongs to its time. True when `out` was replaced.
    bool TakePicture(double seconds, Picture& out, double waitSec);
    // Every picture has been decoded and handed out.
    bool drained() const;

    // Pictures decoded so far (for tests and benchmarks).
    uint64_t picturesDecoded() const;

private:
    // The worker: the video library loaded (on the first clip of the run), the clip opened and
    // checked, the sound track decoded whole, then the picture loop until the decoder goes away.
    void Run();
    // The whole sound track. Null when there is none, it is refused or cannot be decoded
    // (logged), or the decoder is stopping.
    std::shared_ptr<AudioClip> DecodeSoundTrack(const VideoCodecApi& api);
    // Decodes, converts and queues pictures, answering seeks, until stopped.
    void PlayPictures(ClipReader& reader);
    // Reports the clip Failed; with `why`, logs that it plays as an empty one.
    void Fail(const std::string& why);
    // A warning about a part of the clip (its sound, a damaged picture). Until the first picture
    // is out it is held: a clip that fails says so in one line, one that plays tells them then.
    void Warn(const std::string& what);
    void ReleaseWarnings();
    bool StopRequested() const;

    std::string path_;
    std::string name_;
    Limits limits_;
    // Set by the worker before it reports Ready; read-only afterwards.
    double lengthSec_ = 0;
    int width_ = 0;
    int height_ = 0;
    double frameRate_ = 0;
    std::shared_ptr<AudioClip> audio_;
    // The worker's own.
    std::vector<std::string> heldWarnings_;
    bool warningsReleased_ = false;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    State state_ = State::Opening;
    std::deque<Picture> queue_;
    bool endOfStream_ = false;
    bool stop_ = false;
    // The same as stop_, for the video library, which must not take the lock: a read or
    // an open that takes long gives up as soon as the clip goes away.
    std::atomic<bool> interrupted_{false};
    bool seekPending_ = false;
    double seekTo_ = 0;
    uint64_t decoded_ = 0;
    // Pictures queued ahead of the one on screen: enough to ride out a slow frame.
    static constexpr size_t kQueueDepth = 4;

    std::atomic<bool> finished_{false};
    std::thread worker_;
};

}  // namespace engine
