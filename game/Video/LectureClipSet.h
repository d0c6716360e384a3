#pragma once

#include <string>
#include <string_view>

namespace game {

// The lecture clips are filmed twice, once for each side the driving scene can put the wheel on:
// video/<lecture>.mp4 shows the wheel on the left (the layout of "left" and of any other value,
// "middle" among them), video/right/<lecture>.mp4 shows it on the right. The right set sits in a
// folder of its own so the clips' names, and whatever a player has stored about them, stay.
inline std::string LectureClipPath(std::string_view lecture, std::string_view wheelSide) {
    return std::string(wheelSide == "right" ? "video/right/" : "video/") + std::string(lecture) + ".mp4";
}

}  // namespace game
