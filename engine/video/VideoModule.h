#pragma once

#include <string>

#include "engine/video/ClipReader.h"

namespace engine {

// The video library (libds_video.so), loaded when the first clip is opened rather than with the
// program: the codecs it links are most of the libraries the program would otherwise map at
// start, and a run that shows no clip never needs them. The web build has it built in.
class VideoModule {
public:
    static constexpr const char* kFileName = "libds_video.so";

    // Where the library is loaded from; by default kFileName beside the running program. Only the
    // first load looks at it.
    static void SetPath(std::string path);
    static std::string path();

    // The library's entry, loaded on the first call (from any thread; the others wait). Null when
    // it cannot be loaded or is of another build: that is logged once, as one line, and every
    // clip then plays as an empty one.
    static const VideoCodecApi* Api();
};

}  // namespace engine
