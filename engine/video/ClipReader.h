#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// What the video library offers the program: reading a clip's pictures and its sound track. The
// library is the only part of the program that links the codecs, and the desktop program loads
// it when the first clip opens, so a start that shows no clip never maps them. Nothing here names
// a codec type: the program and the library share only these declarations.

namespace engine {

// Streams beyond these are refused, with one log line: a clip is a picture a screen can show
// and a sound a mixer can take, for at most a quarter of an hour. A picture of a few pixels is
// no lecture, only a damaged or hostile file.
struct VideoLimits {
    int minWidth = 16;
    int minHeight = 16;
    int maxWidth = 3840;
    int maxHeight = 2160;
    double maxDurationSec = 900;
    double maxFrameRate = 120;
    int maxAudioChannels = 8;
    int maxSampleRate = 192000;
};

// One decoded picture, ARGB8888 rows, top first, `pitch` bytes apart: the converter writes whole
// SIMD blocks, so each row is padded to its alignment and the buffer ends in a spare block. The
// buffer comes from std::aligned_alloc, so whichever side holds it last frees it.
struct VideoPicture {
    struct PixelsFree {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    double ptsSec = 0;  // from the clip's first timestamp
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::unique_ptr<uint8_t, PixelsFree> pixels;
};

// One open clip's picture stream. Not thread-safe: one worker uses it.
class ClipReader {
public:
    struct Info {
        int width = 0;
        int height = 0;
        double frameRate = 0;
        double lengthSec = 0;
    };
    enum class Next { Picture, End };

    virtual ~ClipReader() = default;
    virtual const Info& info() const = 0;
    // Decodes up to the next picture and hands it out converted. A damaged packet or picture on
    // the way is skipped and described in `damage` (the first one only). End when the file holds
    // no more (or the read was interrupted).
    virtual Next Read(VideoPicture& out, std::string& damage) = 0;
    // Moves to `seconds`: the next picture read is the last one at or before that time.
    virtual void Seek(double seconds) = 0;
};

// The library's entry, one table of functions. `version` changes whenever anything declared in
// this file does, so a library of another build is refused instead of called.
struct VideoCodecApi {
    static constexpr uint32_t kVersion = 1;
    uint32_t version = kVersion;
    uint32_t size = sizeof(VideoCodecApi);
    // Opens `path` (a regular file the caller checked), its picture checked against `limits`.
    // Null with `error` set ("cannot be opened (Invalid data found...)", "has no picture", ...)
    // when refused. While `interrupted` is set, a slow open or read gives up.
    std::unique_ptr<ClipReader> (*openClip)(const std::string& path, const VideoLimits& limits,
                                            const std::atomic<bool>& interrupted, std::string& error) = nullptr;
    // The whole sound track as float stereo at the mixer's rate, at most `maxFrames` frames.
    // False with nothing in `samples` when there is none, or `interrupted` came; `warning` says
    // why a track that is there cannot be heard.
    bool (*readSoundTrack)(const std::string& path, const VideoLimits& limits, int sampleRate, size_t maxFrames,
                           const std::atomic<bool>& interrupted, std::vector<float>& samples,
                           std::string& warning) = nullptr;
};

}  // namespace engine

// The one symbol the library exports.
extern "C" const engine::VideoCodecApi* ds_video_codec_api();
