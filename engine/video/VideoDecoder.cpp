#include "engine/video/VideoDecoder.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/platform/InputFile.h"
#include "engine/video/VideoModule.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/threading.h>
#endif

namespace engine {

VideoDecoder::VideoDecoder(std::string path, std::string name, Limits limits)
    : path_(std::move(path)), name_(std::move(name)), limits_(limits) {
    worker_ = std::thread([this] {
        Run();
        finished_ = true;  // the worker's last touch of this decoder
    });
#ifdef __EMSCRIPTEN__
    // A browser's main thread may not join a worker (even one that has ended): the worker is let
    // go now and frees itself, and its owner keeps the decoder until `finished()`.
    worker_.detach();
#endif
}

VideoDecoder::~VideoDecoder() {
    Stop();
#ifdef __EMSCRIPTEN__
    // Only where an owner did not wait for the end: the worker is waited for here, and the calls
    // it sends to the main thread (its file reads) are served meanwhile.
    while (!finished_) emscripten_main_thread_process_queued_calls();
#else
    if (worker_.joinable()) worker_.join();
#endif
}

void VideoDecoder::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    interrupted_ = true;
    changed_.notify_all();
}

VideoDecoder::State VideoDecoder::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

bool VideoDecoder::WaitUntilOpen(double timeoutSec) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(timeoutSec),
                             [this] { return state_ != State::Opening; });
}

void VideoDecoder::Seek(double seconds) {
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        endOfStream_ = false;
        seekPending_ = true;
        seekTo_ = std::max(0.0, seconds);
    }
    changed_.notify_all();
}

bool VideoDecoder::TakePicture(double seconds, Picture& out, double waitSec) {
    std::unique_lock lock(mutex_);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, waitSec));
    bool took = false;
    // A picture counts as due a hair early, so a clock that lands on its timestamp in floating
    // point shows it.
    const double due = seconds + 1e-6;
    for (;;) {
        if (state_ == State::Failed || stop_) return took;
        if (!queue_.empty()) {
            if (queue_.front().ptsSec > due) return took;
            out = std::move(queue_.front());
            queue_.pop_front();
            took = true;
            changed_.notify_all();
            continue;
        }
        if ((endOfStream_ && !seekPending_) || waitSec <= 0) return took;
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) return took;
    }
}

bool VideoDecoder::drained() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Failed || (endOfStream_ && !seekPending_ && queue_.empty());
}

uint64_t VideoDecoder::picturesDecoded() const {
    std::lock_guard lock(mutex_);
    return decoded_;
}

void VideoDecoder::Warn(const std::string& what) {
    const std::string line = "video " + name_ + ": " + what;
    if (warningsReleased_) {
        Log::Warning(line);
    } else {
        heldWarnings_.push_back(line);
    }
}

void VideoDecoder::ReleaseWarnings() {
    warningsReleased_ = true;
    for (const std::string& line : heldWarnings_) Log::Warning(line);
    heldWarnings_.clear();
}

void VideoDecoder::Fail(const std::string& why) {
    heldWarnings_.clear();
    if (!why.empty()) Log::Warning("video " + name_ + ": " + why + "; it plays as an empty clip");
    std::lock_guard lock(mutex_);
    state_ = State::Failed;
    changed_.notify_all();
}

bool VideoDecoder::StopRequested() const {
    std::lock_guard lock(mutex_);
    return stop_;
}

void VideoDecoder::Run() {
    // Without the library every clip is an empty one; that was told once, when it failed to load.
    const VideoCodecApi* api = VideoModule::Api();
    if (!api) return Fail("");
    std::string error;
    // Only a regular file: opening a FIFO waits for a writer that never comes.
    if (!InputFile::ReadHead(path_, 0, error)) return Fail("cannot be opened (" + error + ")");
    std::unique_ptr<ClipReader> reader = api->openClip(path_, limits_, interrupted_, error);
    if (!reader) return Fail(error);
    std::shared_ptr<AudioClip> audio = DecodeSoundTrack(*api);
    if (StopRequested()) return;
    {
        std::lock_guard lock(mutex_);
        const ClipReader::Info& info = reader->info();
        width_ = info.width;
        height_ = info.height;
        frameRate_ = info.frameRate;
        lengthSec_ = info.lengthSec;
        audio_ = audio;
    }
    PlayPictures(*reader);
}

std::shared_ptr<AudioClip> VideoDecoder::DecodeSoundTrack(const VideoCodecApi& api) {
    std::string error;
    if (!InputFile::ReadHead(path_, 0, error)) return nullptr;
    const auto maxFrames = static_cast<size_t>(limits_.maxDurationSec * AudioClip::kSampleRate);
    std::vector<float> samples;
    std::string warning;
    const bool ok =
        api.readSoundTrack(path_, limits_, AudioClip::kSampleRate, maxFrames, interrupted_, samples, warning);
    if (!warning.empty()) Warn(warning);
    if (!ok || samples.empty() || StopRequested()) return nullptr;
    return AudioClip::FromSamples(name_, std::move(samples));
}

// Pictures are read a packet at a time, each one queued (waiting while the queue is full); a
// seek or the stop can come in at any wait.
void VideoDecoder::PlayPictures(ClipReader& reader) {
    bool reportedReady = false;
    // The first damage met in the pictures; told once, however often it occurs.
    std::string damage;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (stop_) return;
            if (seekPending_) {
                seekPending_ = false;
                const double target = seekTo_;
                lock.unlock();
                reader.Seek(target);
                continue;
            }
        }
        Picture pic;
        std::string note;
        const ClipReader::Next next = reader.Read(pic, note);
        if (!note.empty() && damage.empty()) {
            damage = note;
            Warn(note);
        }
        if (next == ClipReader::Next::Picture) {
            // A picture is out: the clip plays, and what was held about it is told before it is
            // Ready.
            if (!reportedReady) ReleaseWarnings();
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || seekPending_ || queue_.size() < kQueueDepth; });
            if (stop_ || seekPending_) continue;  // the loop's top takes it
            queue_.push_back(std::move(pic));
            ++decoded_;
            if (!reportedReady) {
                reportedReady = true;
                state_ = State::Ready;
            }
            changed_.notify_all();
            continue;
        }
        // The end of the file: the loop waits for a seek or the stop.
        std::unique_lock lock(mutex_);
        // A read cut short because the clip is going away ends here too.
        if (stop_) return;
        if (!reportedReady && !seekPending_) {
            // Not one picture came out of it.
            lock.unlock();
            return Fail("holds no picture that can be decoded" + (damage.empty() ? "" : " (" + damage + ")"));
        }
        if (!seekPending_) endOfStream_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return stop_ || seekPending_; });
        if (stop_) return;
    }
}

}  // namespace engine
