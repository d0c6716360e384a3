// Test programs live below the build folder; the video library is at its top, beside the game.
// Every test program that may open a clip loads it from there, the way the game does.
#include "engine/video/VideoModule.h"

#ifndef DS_VIDEO_LIBRARY
#error "DS_VIDEO_LIBRARY names the built video library (tests/CMakeLists.txt)"
#endif

namespace {
const bool kVideoLibraryPathSet = [] {
    engine::VideoModule::SetPath(DS_VIDEO_LIBRARY);
    return true;
}();
}  // namespace
