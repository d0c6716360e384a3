// The video library: the only code of the program that links FFmpeg. It reads clips and nothing
// else (no engine state, no log): what goes wrong goes back as text for the program to tell.

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

#include "engine/video/ClipReader.h"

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
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;

// Row alignment and end padding of a converted picture: enough for the widest SIMD FFmpeg uses.
constexpr size_t kPictureAlign = 64;

// The largest block FFmpeg may allocate at once: twice the largest picture a clip may have. The
// MP4 reader sizes its tables by the counts a file declares, and a damaged clip of 3 KB declaring
// millions of samples cost 2.7 GB before it was refused.
constexpr size_t kMaxFfmpegBlock =
    size_t{2} * static_cast<size_t>(VideoLimits{}.maxWidth) * static_cast<size_t>(VideoLimits{}.maxHeight) * 4;

void SetUpOnce() {
    static std::once_flag setUp;
    std::call_once(setUp, [] {
        // The program's own line names the clip and what went wrong; FFmpeg's chatter would only
        // repeat it.
        av_log_set_level(AV_LOG_QUIET);
        av_max_alloc(kMaxFfmpegBlock);
    });
}

// FFmpeg asks this between reads: a clip that is going away stops opening or reading.
int Interrupted(void* flag) {
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

bool SizeAllowed(const VideoLimits& limits, int width, int height) {
    return width >= limits.minWidth && height >= limits.minHeight && width <= limits.maxWidth &&
           height <= limits.maxHeight;
}

// A clip is one MP4 file and nothing else. The demuxer is named, never guessed from the bytes, so
// a playlist or a concat list saved under a clip's name is refused instead of opening the files
// it lists (anywhere on disk, or a FIFO that blocks for ever); only the file protocol is allowed,
// and the MP4 reader's references to other files stay off.
FormatPtr OpenFormat(const std::string& path, const std::atomic<bool>& interrupted, std::string& error) {
    const AVInputFormat* mp4 = av_find_input_format("mov");
    AVFormatContext* raw = avformat_alloc_context();
    if (!mp4 || !raw) {
        avformat_free_context(raw);
        error = "no MP4 reader";
        return nullptr;
    }
    // FFmpeg's callback takes a non-const pointer; Interrupted only reads through it.
    raw->interrupt_callback = AVIOInterruptCB{Interrupted, const_cast<std::atomic<bool>*>(&interrupted)};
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

double StreamSeconds(const AVStream* s, int64_t ts) {
    return static_cast<double>(ts) * av_q2d(s->time_base);
}

double StreamLength(const AVFormatContext* f, const AVStream* s) {
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0) return StreamSeconds(s, s->duration);
    if (f->duration != AV_NOPTS_VALUE && f->duration > 0)
        return static_cast<double>(f->duration) / AV_TIME_BASE;
    return 0;
}

// A converter from the sound decoder's samples to float stereo at `rate`.
SwrPtr MakeResampler(const AVCodecContext* ac, int rate) {
    AVChannelLayout inLayout{};
    if (ac->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, ac->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&inLayout, &ac->ch_layout);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* raw = nullptr;
    swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_FLT, rate, &inLayout, ac->sample_fmt, ac->sample_rate, 0,
                        nullptr);
    av_channel_layout_uninit(&inLayout);
    SwrPtr swr(raw);
    if (!swr || swr_init(swr.get()) < 0) return nullptr;
    return swr;
}

// Reads every packet of sound stream `ai`, decoded and converted into `samples`, at most
// `maxFrames` stereo frames of it. False when `interrupted` came between packets.
bool ReadSoundPackets(AVFormatContext* f, int ai, AVCodecContext* ac, SwrContext* swr, size_t maxFrames,
                      std::vector<float>& samples, const std::atomic<bool>& interrupted) {
    PacketPtr pkt(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!pkt || !frame) return false;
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
        if (interrupted.load()) return false;
    }
    if (interrupted.load()) return false;
    avcodec_send_packet(ac, nullptr);
    drain(false);
    drain(true);
    return true;
}

bool ReadSoundTrack(const std::string& path, const VideoLimits& limits, int sampleRate, size_t maxFrames,
                    const std::atomic<bool>& interrupted, std::vector<float>& samples, std::string& warning) {
    SetUpOnce();
    samples.clear();
    // A reader of its own, so the picture's reader stays at the start.
    std::string error;
    FormatPtr af = OpenFormat(path, interrupted, error);
    const int ai = af ? av_find_best_stream(af.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
    if (ai < 0) return false;
    const AVCodecParameters* ap = af->streams[ai]->codecpar;
    if (ap->ch_layout.nb_channels <= 0 || ap->ch_layout.nb_channels > limits.maxAudioChannels ||
        ap->sample_rate <= 0 || ap->sample_rate > limits.maxSampleRate) {
        warning = "its sound (" + std::to_string(ap->ch_layout.nb_channels) + " channels at " +
                  std::to_string(ap->sample_rate) + " Hz) is refused; it plays silent";
        return false;
    }
    CodecPtr ac = OpenCodec(af->streams[ai], error);
    if (!ac) {
        warning = "its sound cannot be decoded (" + error + "); it plays silent";
        return false;
    }
    SwrPtr swr = MakeResampler(ac.get(), sampleRate);
    if (!swr) {
        warning = "its sound cannot be converted; it plays silent";
        return false;
    }
    // A lecture's track is tens of megabytes as floats: grown by doubling it would hold up to three
    // times that while growing and keep up to twice it for as long as the clip is loaded. The
    // stream says how long it is; a reservation beyond what the file really holds is never
    // touched, so it costs address space only, and it is given back below.
    const double statedSec = StreamLength(af.get(), af->streams[ai]);
    if (statedSec > 0) {
        const double frames = std::min(static_cast<double>(maxFrames), (statedSec + 0.1) * sampleRate);
        samples.reserve(static_cast<size_t>(frames) * 2);
    }
    if (!ReadSoundPackets(af.get(), ai, ac.get(), swr.get(), maxFrames, samples, interrupted)) {
        samples.clear();
        samples.shrink_to_fit();
        return false;
    }
    if (samples.capacity() - samples.size() > samples.size() / 64) samples.shrink_to_fit();
    return !samples.empty();
}

// Turns decoded pictures into ARGB8888 ones, keeping its scaler while the format and size last.
class PictureConverter {
public:
    bool Convert(const AVFrame* f, VideoPicture& pic) {
        const auto fmt = static_cast<AVPixelFormat>(f->format);
        if (!sws_ || fmt != from_ || f->width != width_ || f->height != height_) {
            sws_.reset(sws_getContext(f->width, f->height, fmt, f->width, f->height, AV_PIX_FMT_BGRA,
                                      SWS_BILINEAR, nullptr, nullptr, nullptr));
            from_ = fmt;
            width_ = f->width;
            height_ = f->height;
            if (!sws_) return false;
        }
        // The converter writes in SIMD blocks past a row's last pixel: rows are padded to the
        // widest alignment, and a spare block follows the last row, as FFmpeg's own image
        // allocation lays them out. Sizes are within the limits, far from overflowing.
        const auto alignUp = [](size_t n, size_t a) { return (n + a - 1) / a * a; };
        const size_t pitch = alignUp(alignUp(static_cast<size_t>(f->width), 8) * 4, kPictureAlign);
        const size_t bytes = alignUp(pitch * static_cast<size_t>(f->height) + kPictureAlign, kPictureAlign);
        auto* buffer = static_cast<uint8_t*>(std::aligned_alloc(kPictureAlign, bytes));
        if (!buffer) return false;
        pic.pixels.reset(buffer);
        pic.width = f->width;
        pic.height = f->height;
        pic.pitch = static_cast<int>(pitch);
        uint8_t* planes[4] = {buffer, nullptr, nullptr, nullptr};
        int linesizes[4] = {pic.pitch, 0, 0, 0};
        sws_scale(sws_.get(), f->data, f->linesize, 0, f->height, planes, linesizes);
        return true;
    }

private:
    std::unique_ptr<SwsContext, SwsFree> sws_;
    AVPixelFormat from_ = AV_PIX_FMT_NONE;
    int width_ = 0;
    int height_ = 0;
};

class FfmpegClipReader final : public ClipReader {
public:
    FfmpegClipReader(const VideoLimits& limits, const std::atomic<bool>& interrupted)
        : limits_(limits), interrupted_(interrupted) {}

    // The clip's picture, open and checked: its reader, its decoder and its timing.
    bool Open(const std::string& path, std::string& error) {
        std::string why;
        format_ = OpenFormat(path, interrupted_, why);
        if (!format_) {
            error = "cannot be opened (" + why + ")";
            return false;
        }
        index_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index_ < 0) {
            error = "has no picture";
            return false;
        }
        stream_ = format_->streams[index_];
        const AVCodecParameters* vp = stream_->codecpar;
        if (!SizeAllowed(limits_, vp->width, vp->height)) {
            error = "has a picture of " + std::to_string(vp->width) + "x" + std::to_string(vp->height) +
                    ", outside " + std::to_string(limits_.minWidth) + "x" + std::to_string(limits_.minHeight) +
                    " to " + std::to_string(limits_.maxWidth) + "x" + std::to_string(limits_.maxHeight);
            return false;
        }
        const AVRational rate = stream_->avg_frame_rate.num > 0 && stream_->avg_frame_rate.den > 0
                                    ? stream_->avg_frame_rate
                                    : stream_->r_frame_rate;
        fps_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
        if (!(fps_ > 0) || fps_ > limits_.maxFrameRate) {
            error = "has a frame rate of " + std::to_string(fps_) + ", outside 0 to " +
                    std::to_string(limits_.maxFrameRate);
            return false;
        }
        const double length = StreamLength(format_.get(), stream_);
        if (!(length > 0) || length > limits_.maxDurationSec) {
            error = "lasts " + std::to_string(length) + " s, outside 0 to " + std::to_string(limits_.maxDurationSec) +
                    " s";
            return false;
        }
        codec_ = OpenCodec(stream_, why);
        if (!codec_) {
            error = "cannot be decoded (" + why + ")";
            return false;
        }
        if (!pkt_ || !frame_) {
            error = "out of memory";
            return false;
        }
        start_ = stream_->start_time != AV_NOPTS_VALUE ? stream_->start_time : 0;
        info_.width = codec_->width > 0 ? codec_->width : vp->width;
        info_.height = codec_->height > 0 ? codec_->height : vp->height;
        info_.frameRate = fps_;
        // The picture sets the length: an encoder's padding may make the sound a little longer.
        info_.lengthSec = std::min(limits_.maxDurationSec, length);
        return true;
    }

    const Info& info() const override { return info_; }

    Next Read(VideoPicture& out, std::string& damage) override {
        for (;;) {
            if (!ready_.empty()) {
                Timed t = std::move(ready_.front());
                ready_.pop_front();
                out = VideoPicture{};
                out.ptsSec = t.pts;
                if (!SizeAllowed(limits_, t.frame->width, t.frame->height) || !converter_.Convert(t.frame.get(), out)) {
                    Note(damage, "a picture cannot be converted; skipped");
                    continue;
                }
                return Next::Picture;
            }
            if (atEnd_) return Next::End;
            const int rc = avcodec_receive_frame(codec_.get(), frame_.get());
            if (rc >= 0) {
                OnFrame();
                av_frame_unref(frame_.get());
                continue;
            }
            if (rc == AVERROR_EOF || (flushed_ && rc == AVERROR(EAGAIN))) {
                ReachEnd();
                continue;
            }
            if (rc != AVERROR(EAGAIN)) {
                Note(damage, "a picture is damaged (" + AvError(rc) + ")");
                // A decoder that keeps failing after the last packet has nothing more to give.
                if (flushed_) {
                    ReachEnd();
                    continue;
                }
            }
            FeedPacket(damage);
        }
    }

    void Seek(double seconds) override {
        ready_.clear();
        held_.reset();
        seeking_ = true;
        seekTarget_ = std::max(0.0, seconds);
        atEnd_ = false;
        flushed_ = false;
        const int64_t ts = start_ + static_cast<int64_t>(seekTarget_ / av_q2d(stream_->time_base));
        av_seek_frame(format_.get(), index_, ts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec_.get());
    }

private:
    struct Timed {
        FramePtr frame;
        double pts = 0;
    };

    static void Note(std::string& damage, const std::string& what) {
        if (damage.empty()) damage = what;
    }

    // The next packet of the picture to the decoder; at the end of the file, the decoder is told
    // so, to give out what it holds.
    void FeedPacket(std::string& damage) {
        if (flushed_) return;
        for (;;) {
            if (av_read_frame(format_.get(), pkt_.get()) < 0) {
                avcodec_send_packet(codec_.get(), nullptr);
                flushed_ = true;
                return;
            }
            const bool ours = pkt_->stream_index == index_;
            if (ours && avcodec_send_packet(codec_.get(), pkt_.get()) < 0) Note(damage, "a damaged packet was skipped");
            av_packet_unref(pkt_.get());
            if (ours) return;
        }
    }

    void Queue(FramePtr f, double pts) {
        if (f) ready_.push_back(Timed{std::move(f), pts});
    }

    // One decoded picture: ready to be handed out, or held while a seek looks for its target
    // (converted only once it is known to be the one).
    void OnFrame() {
        const int64_t ts = frame_->best_effort_timestamp;
        double pts = ts == AV_NOPTS_VALUE ? lastPts_ + 1.0 / fps_ : StreamSeconds(stream_, ts - start_);
        if (pts < 0) pts = 0;
        lastPts_ = pts;
        if (seeking_) {
            if (pts <= seekTarget_ + 0.5 / fps_) {
                held_.reset(av_frame_clone(frame_.get()));
                heldPts_ = pts;
                return;
            }
            seeking_ = false;
            Queue(std::move(held_), heldPts_);
        }
        Queue(FramePtr(av_frame_clone(frame_.get())), pts);
    }

    // The decoder has given out everything: the picture a seek held is the last one.
    void ReachEnd() {
        if (seeking_) Queue(std::move(held_), heldPts_);
        seeking_ = false;
        atEnd_ = true;
    }

    VideoLimits limits_;
    const std::atomic<bool>& interrupted_;
    FormatPtr format_;
    CodecPtr codec_;
    AVStream* stream_ = nullptr;
    int index_ = -1;
    double fps_ = 0;
    int64_t start_ = 0;  // the stream's first timestamp
    Info info_;
    PacketPtr pkt_{av_packet_alloc()};
    FramePtr frame_{av_frame_alloc()};
    PictureConverter converter_;
    // Decoded pictures in order, not yet converted (at most two: a held one and the next).
    std::deque<Timed> ready_;
    bool flushed_ = false;
    bool atEnd_ = false;
    // After a seek: the last picture at or before the target, held until the one after it shows
    // up.
    bool seeking_ = false;
    double seekTarget_ = 0;
    FramePtr held_;
    double heldPts_ = 0;
    double lastPts_ = -1;
};

std::unique_ptr<ClipReader> OpenClip(const std::string& path, const VideoLimits& limits,
                                     const std::atomic<bool>& interrupted, std::string& error) {
    SetUpOnce();
    auto reader = std::make_unique<FfmpegClipReader>(limits, interrupted);
    if (!reader->Open(path, error)) return nullptr;
    return reader;
}

}  // namespace
}  // namespace engine

extern "C" __attribute__((visibility("default"))) const engine::VideoCodecApi* ds_video_codec_api() {
    static const engine::VideoCodecApi api = [] {
        engine::VideoCodecApi a;
        a.openClip = engine::OpenClip;
        a.readSoundTrack = engine::ReadSoundTrack;
        return a;
    }();
    return &api;
}
