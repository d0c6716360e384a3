#include "engine/video/VideoDecoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/InputFile.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/threading.h>
#endif

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace engine {
namespace {

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

// FFmpeg asks this between reads: a clip that is going away stops opening or reading.
int Interrupted(void* flag) {
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

// A clip is one MP4 file and nothing else. The demuxer is named, never guessed from the bytes, so
// a playlist or a concat list saved under a clip's name is refused instead of opening the files
// it lists (anywhere on disk, or a FIFO that blocks for ever); only the file protocol is allowed,
// and the MP4 reader's references to other files stay off.
FormatPtr OpenFormat(const std::string& path, std::atomic<bool>& interrupted, std::string& error) {
    // Only a regular file: opening a FIFO waits for a writer that never comes.
    if (!InputFile::ReadHead(path, 0, error)) return nullptr;
    const AVInputFormat* mp4 = av_find_input_format("mov");
    AVFormatContext* raw = avformat_alloc_context();
    if (!mp4 || !raw) {
        avformat_free_context(raw);
        error = "no MP4 reader";
        return nullptr;
    }
    raw->interrupt_callback = AVIOInterruptCB{Interrupted, &interrupted};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "enable_drefs", "0", 0);
    // "file:" keeps a name that looks like another protocol's ("concat:...") a file name.
    const int rc = avformat_open_input(&raw, ("file:" + path).c_str(), mp4, &options);
    av_dict_free(&options);
    if (rc < 0) {
        error = AvError(rc);
        return nullptr;
    }
    FormatPtr f(raw);
    const int info = avformat_find_stream_info(f.get(), nullptr);
    if (info < 0) {
        error = AvError(info);
        return nullptr;
    }
    return f;
}

CodecPtr OpenCodec(const AVStream* stream, std::string& error) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        error = "no decoder for its codec";
        return nullptr;
    }
    CodecPtr c(avcodec_alloc_context3(codec));
    if (!c || avcodec_parameters_to_context(c.get(), stream->codecpar) < 0) {
        error = "cannot set up its decoder";
        return nullptr;
    }
    // One thread per clip: the worker is already off the main thread, and a lecture clip is small.
    c->thread_count = 1;
    const int rc = avcodec_open2(c.get(), codec, nullptr);
    if (rc < 0) {
        error = AvError(rc);
        return nullptr;
    }
    return c;
}

// Row alignment and end padding of a converted picture: enough for the widest SIMD FFmpeg uses.
constexpr int kPictureAlign = 64;

// The largest block FFmpeg may allocate at once: twice the largest picture a clip may have. The
// MP4 reader sizes its tables by the counts a file declares, and a damaged clip of 3 KB declaring
// millions of samples cost 2.7 GB before it was refused.
constexpr size_t kMaxFfmpegBlock =
    size_t{2} * static_cast<size_t>(VideoLimits{}.maxWidth) * static_cast<size_t>(VideoLimits{}.maxHeight) * 4;

double StreamSeconds(const AVStream* s, int64_t ts) {
    return static_cast<double>(ts) * av_q2d(s->time_base);
}

double StreamLength(const AVFormatContext* f, const AVStream* s) {
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0) return StreamSeconds(s, s->duration);
    if (f->duration != AV_NOPTS_VALUE && f->duration > 0)
        return static_cast<double>(f->duration) / AV_TIME_BASE;
    return 0;
}

using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;

// A converter from the sound decoder's samples to the mixer's float stereo at its rate.
SwrPtr MakeResampler(const AVCodecContext* ac) {
    AVChannelLayout inLayout{};
    if (ac->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, ac->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&inLayout, &ac->ch_layout);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* raw = nullptr;
    swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_FLT, AudioClip::kSampleRate, &inLayout, ac->sample_fmt,
                        ac->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    SwrPtr swr(raw);
    if (!swr || swr_init(swr.get()) < 0) return nullptr;
    return swr;
}

// Reads every packet of sound stream `ai`, decoded and converted into `samples`, at most
// `maxFrames` stereo frames of it. False when `stopped` says so between packets.
template <typename Stopped>
bool ReadSoundTrack(AVFormatContext* f, int ai, AVCodecContext* ac, SwrContext* swr, size_t maxFrames,
                    std::vector<float>& samples, Stopped stopped) {
    PacketPtr pkt(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    bool full = false;
    auto drain = [&](bool flush) {
        for (;;) {
            const int rc = flush ? 0 : avcodec_receive_frame(ac, frame.get());
            if (!flush && rc < 0) break;
            const int inCount = flush ? 0 : frame->nb_samples;
            const int outMax = swr_get_out_samples(swr, inCount);
            if (outMax <= 0) {
                if (flush) break;
                continue;
            }
            const size_t old = samples.size();
            samples.resize(old + static_cast<size_t>(outMax) * 2);
            uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(samples.data() + old)};
            const int got = swr_convert(swr, outPlanes, outMax,
                                        flush ? nullptr : const_cast<const uint8_t**>(frame->extended_data),
                                        inCount);
            samples.resize(old + static_cast<size_t>(std::max(0, got)) * 2);
            if (samples.size() / 2 > maxFrames) {
                samples.resize(maxFrames * 2);
                full = true;
            }
            if (flush) break;
        }
    };
    while (!full && av_read_frame(f, pkt.get()) >= 0) {
        if (pkt->stream_index == ai && avcodec_send_packet(ac, pkt.get()) >= 0) drain(false);
        av_packet_unref(pkt.get());
        if (stopped()) return false;
    }
    avcodec_send_packet(ac, nullptr);
    drain(false);
    drain(true);
    return true;
}

// Turns decoded pictures into ARGB8888 ones, keeping its scaler while the format and size last.
class PictureConverter {
public:
    bool Convert(const AVFrame* f, VideoDecoder::Picture& pic) {
        const auto fmt = static_cast<AVPixelFormat>(f->format);
        if (!sws_ || fmt != from_ || f->width != width_ || f->height != height_) {
            sws_.reset(sws_getContext(f->width, f->height, fmt, f->width, f->height, AV_PIX_FMT_BGRA,
                                      SWS_BILINEAR, nullptr, nullptr, nullptr));
            from_ = fmt;
            width_ = f->width;
            height_ = f->height;
            if (!sws_) return false;
        }
        // The converter writes in SIMD blocks past a row's last pixel: the buffer is laid out as
        // FFmpeg asks (rows padded to the widest alignment, a spare block at the end).
        uint8_t* planes[4] = {};
        int linesizes[4] = {};
        if (av_image_alloc(planes, linesizes, f->width, f->height, AV_PIX_FMT_BGRA, kPictureAlign) < 0)
            return false;
        pic.pixels.reset(planes[0]);
        pic.width = f->width;
        pic.height = f->height;
        pic.pitch = linesizes[0];
        sws_scale(sws_.get(), f->data, f->linesize, 0, f->height, planes, linesizes);
        return true;
    }

private:
    std::unique_ptr<SwsContext, SwsFree> sws_;
    AVPixelFormat from_ = AV_PIX_FMT_NONE;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace

void VideoDecoder::PixelsFree::operator()(uint8_t* p) const {
    av_free(p);
}

bool VideoDecoder::SizeAllowed(int width, int height) const {
    return width >= limits_.minWidth && height >= limits_.minHeight && width <= limits_.maxWidth &&
           height <= limits_.maxHeight;
}

VideoDecoder::VideoDecoder(std::string path, std::string name, Limits limits)
    : path_(std::move(path)), name_(std::move(name)), limits_(limits) {
    static std::once_flag setUp;
    std::call_once(setUp, [] {
        // Our own line names the clip and what went wrong; FFmpeg's chatter would only repeat it.
        av_log_set_level(AV_LOG_QUIET);
        av_max_alloc(kMaxFfmpegBlock);
    });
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

// The clip's picture, open and checked: its reader, its decoder and its timing.
struct VideoDecoder::PictureStream {
    FormatPtr format;
    CodecPtr codec;
    AVStream* stream = nullptr;
    int index = -1;
    double fps = 0;
    double lengthSec = 0;
    int64_t start = 0;  // the stream's first timestamp
};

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
    Log::Warning("video " + name_ + ": " + why + "; it plays as an empty clip");
    std::lock_guard lock(mutex_);
    state_ = State::Failed;
    changed_.notify_all();
}

bool VideoDecoder::StopRequested() const {
    std::lock_guard lock(mutex_);
    return stop_;
}

void VideoDecoder::Run() {
    PictureStream pictures;
    if (!OpenPictureStream(pictures)) return;
    std::shared_ptr<AudioClip> audio = DecodeSoundTrack();
    if (StopRequested()) return;
    const AVCodecParameters* vp = pictures.stream->codecpar;
    {
        std::lock_guard lock(mutex_);
        width_ = pictures.codec->width > 0 ? pictures.codec->width : vp->width;
        height_ = pictures.codec->height > 0 ? pictures.codec->height : vp->height;
        frameRate_ = pictures.fps;
        audio_ = audio;
        // The picture sets the length: an encoder's padding may make the sound a little longer.
        lengthSec_ = std::min(limits_.maxDurationSec, pictures.lengthSec);
    }
    PlayPictures(pictures);
}

bool VideoDecoder::OpenPictureStream(PictureStream& s) {
    auto refuse = [this](const std::string& why) {
        Fail(why);
        return false;
    };
    std::string error;
    s.format = OpenFormat(path_, interrupted_, error);
    if (!s.format) return refuse("cannot be opened (" + error + ")");
    s.index = av_find_best_stream(s.format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (s.index < 0) return refuse("has no picture");
    s.stream = s.format->streams[s.index];
    const AVCodecParameters* vp = s.stream->codecpar;
    if (!SizeAllowed(vp->width, vp->height))
        return refuse("has a picture of " + std::to_string(vp->width) + "x" + std::to_string(vp->height) +
                      ", outside " + std::to_string(limits_.minWidth) + "x" + std::to_string(limits_.minHeight) +
                      " to " + std::to_string(limits_.maxWidth) + "x" + std::to_string(limits_.maxHeight));
    const AVRational rate = s.stream->avg_frame_rate.num > 0 && s.stream->avg_frame_rate.den > 0
                                ? s.stream->avg_frame_rate
                                : s.stream->r_frame_rate;
    s.fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    if (!(s.fps > 0) || s.fps > limits_.maxFrameRate)
        return refuse("has a frame rate of " + std::to_string(s.fps) + ", outside 0 to " +
                      std::to_string(limits_.maxFrameRate));
    s.lengthSec = StreamLength(s.format.get(), s.stream);
    if (!(s.lengthSec > 0) || s.lengthSec > limits_.maxDurationSec)
        return refuse("lasts " + std::to_string(s.lengthSec) + " s, outside 0 to " +
                      std::to_string(limits_.maxDurationSec) + " s");
    s.codec = OpenCodec(s.stream, error);
    if (!s.codec) return refuse("cannot be decoded (" + error + ")");
    s.start = s.stream->start_time != AV_NOPTS_VALUE ? s.stream->start_time : 0;
    return true;
}

std::shared_ptr<AudioClip> VideoDecoder::DecodeSoundTrack() {
    // A second reader of the same file, so the picture's reader stays at the start.
    std::string error;
    FormatPtr af = OpenFormat(path_, interrupted_, error);
    const int ai = af ? av_find_best_stream(af.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
    if (ai < 0) return nullptr;
    const AVCodecParameters* ap = af->streams[ai]->codecpar;
    if (ap->ch_layout.nb_channels <= 0 || ap->ch_layout.nb_channels > limits_.maxAudioChannels ||
        ap->sample_rate <= 0 || ap->sample_rate > limits_.maxSampleRate) {
        Warn("its sound (" + std::to_string(ap->ch_layout.nb_channels) + " channels at " +
             std::to_string(ap->sample_rate) + " Hz) is refused; it plays silent");
        return nullptr;
    }
    CodecPtr ac = OpenCodec(af->streams[ai], error);
    if (!ac) {
        Warn("its sound cannot be decoded (" + error + "); it plays silent");
        return nullptr;
    }
    SwrPtr swr = MakeResampler(ac.get());
    if (!swr) {
        Warn("its sound cannot be converted; it plays silent");
        return nullptr;
    }
    const auto maxFrames = static_cast<size_t>(limits_.maxDurationSec * AudioClip::kSampleRate);
    std::vector<float> samples;
    // A lecture's track is tens of megabytes as floats: grown by doubling it would hold up to three
    // times that while growing and keep up to twice it for as long as the clip is loaded. The
    // stream says how long it is; a reservation beyond what the file really holds is never
    // touched, so it costs address space only, and it is given back below.
    const double statedSec = StreamLength(af.get(), af->streams[ai]);
    if (statedSec > 0) {
        const double frames = std::min(static_cast<double>(maxFrames), (statedSec + 0.1) * AudioClip::kSampleRate);
        samples.reserve(static_cast<size_t>(frames) * AudioClip::kChannels);
    }
    if (!ReadSoundTrack(af.get(), ai, ac.get(), swr.get(), maxFrames, samples,
                        [this] { return StopRequested(); }))
        return nullptr;
    if (samples.empty()) return nullptr;
    if (samples.capacity() - samples.size() > samples.size() / 64) samples.shrink_to_fit();
    return AudioClip::FromSamples(name_, std::move(samples));
}

// The picture loop's state: decoding goes on a packet at a time, each picture is converted and
// queued (waiting while the queue is full), and a seek or the stop can come in at any wait.
struct VideoDecoder::PictureLoop {
    PictureLoop(VideoDecoder& decoder, PictureStream& stream) : d(decoder), s(stream) {}

    VideoDecoder& d;
    PictureStream& s;
    PictureConverter converter;
    PacketPtr pkt{av_packet_alloc()};
    FramePtr frame{av_frame_alloc()};
    // After a seek: the last picture at or before the target, held until the one after it shows
    // up, and converted only then.
    bool seeking = false;
    double seekTarget = 0;
    FramePtr held;
    double heldPts = 0;
    double lastPts = -1;
    // The first damage met in the pictures; told once, however often it occurs.
    std::string damage;
    bool reportedReady = false;

    void WarnOnce(const std::string& what) {
        if (!damage.empty()) return;
        damage = what;
        d.Warn(what);
    }

    // Converts and queues one picture. False when a seek or the stop came in while it waited.
    bool Push(const AVFrame* f, double pts) {
        Picture pic;
        pic.ptsSec = pts;
        if (!d.SizeAllowed(f->width, f->height) || !converter.Convert(f, pic)) {
            WarnOnce("a picture cannot be converted; skipped");
            return true;
        }
        // A picture is out: the clip plays, and what was held about it is told before it is Ready.
        if (!reportedReady) d.ReleaseWarnings();
        std::unique_lock lock(d.mutex_);
        d.changed_.wait(lock, [&] { return d.stop_ || d.seekPending_ || d.queue_.size() < kQueueDepth; });
        if (d.stop_ || d.seekPending_) return false;
        d.queue_.push_back(std::move(pic));
        ++d.decoded_;
        if (!reportedReady) {
            reportedReady = true;
            d.state_ = State::Ready;
        }
        d.changed_.notify_all();
        return true;
    }

    // One decoded picture: queued, or held while a seek looks for its target.
    bool OnFrame(AVFrame* f) {
        const int64_t ts = f->best_effort_timestamp;
        double pts = ts == AV_NOPTS_VALUE ? lastPts + 1.0 / s.fps : StreamSeconds(s.stream, ts - s.start);
        if (pts < 0) pts = 0;
        lastPts = pts;
        if (seeking) {
            if (pts <= seekTarget + 0.5 / s.fps) {
                held.reset(av_frame_clone(f));
                heldPts = pts;
                return true;
            }
            seeking = false;
            if (held) {
                const bool ok = Push(held.get(), heldPts);
                held.reset();
                if (!ok) return false;
            }
        }
        return Push(f, pts);
    }

    bool DrainCodec() {
        for (;;) {
            const int rc = avcodec_receive_frame(s.codec.get(), frame.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) {
                WarnOnce("a picture is damaged (" + AvError(rc) + ")");
                return true;
            }
            const bool ok = OnFrame(frame.get());
            av_frame_unref(frame.get());
            if (!ok) return false;
        }
    }

    // Takes a pending seek, if any: the reader and the decoder start again before the target.
    // False when the decoder is stopping.
    bool TakeSeekOrStop(bool& sought) {
        std::unique_lock lock(d.mutex_);
        sought = false;
        if (d.stop_) return false;
        if (!d.seekPending_) return true;
        d.seekPending_ = false;
        seekTarget = d.seekTo_;
        seeking = true;
        held.reset();
        lock.unlock();
        const int64_t ts = s.start + static_cast<int64_t>(seekTarget / av_q2d(s.stream->time_base));
        av_seek_frame(s.format.get(), s.index, ts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(s.codec.get());
        sought = true;
        return true;
    }

    enum class AtEnd { Continue, Stop, Failed };

    // The end of the file: what the decoder still holds, then the held seek picture; then the
    // loop waits for a seek or the stop.
    AtEnd ReachEnd() {
        avcodec_send_packet(s.codec.get(), nullptr);
        bool ok = DrainCodec();
        if (ok && seeking && held) {
            seeking = false;
            ok = Push(held.get(), heldPts);
            held.reset();
        }
        seeking = false;
        if (!ok) return AtEnd::Continue;  // a seek or the stop came in; the loop's top takes it
        std::unique_lock lock(d.mutex_);
        // Not one picture came out of it.
        if (!reportedReady && !d.seekPending_) return AtEnd::Failed;
        if (!d.seekPending_) d.endOfStream_ = true;
        d.changed_.notify_all();
        d.changed_.wait(lock, [this] { return d.stop_ || d.seekPending_; });
        return d.stop_ ? AtEnd::Stop : AtEnd::Continue;
    }

    void Run() {
        for (;;) {
            bool sought = false;
            if (!TakeSeekOrStop(sought)) return;
            if (sought) continue;
            if (av_read_frame(s.format.get(), pkt.get()) < 0) {
                const AtEnd end = ReachEnd();
                if (end == AtEnd::Failed)
                    return d.Fail("holds no picture that can be decoded" + (damage.empty() ? "" : " (" + damage + ")"));
                if (end == AtEnd::Stop) return;
                continue;
            }
            if (pkt->stream_index == s.index) {
                if (avcodec_send_packet(s.codec.get(), pkt.get()) < 0) WarnOnce("a damaged packet was skipped");
                av_packet_unref(pkt.get());
                DrainCodec();
            } else {
                av_packet_unref(pkt.get());
            }
        }
    }
};

void VideoDecoder::PlayPictures(PictureStream& s) {
    PictureLoop loop(*this, s);
    loop.Run();
}

}  // namespace engine
