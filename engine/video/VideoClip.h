#pragma once

#include <memory>
#include <string>

namespace engine {

// A clip a VideoPlayer can play: a video file on disk. `name` is what logs and state dumps show
// ("1_1_1"). Nothing is read until a player prepares it.
struct VideoClip {
    std::string name;
    std::string path;
};
using VideoClipPtr = std::shared_ptr<const VideoClip>;

}  // namespace engine
