#pragma once

#include <string>

namespace engine {

// The small value types the ad operations pass around.

// A request with default parameters; the house-ad service needs nothing more.
struct AdRequest {};

enum class AdPosition { Top, Bottom };

// A banner's size in screen pixels.
struct AdSize {
    // Asks for the whole width of the screen.
    static constexpr int FullWidth = -1;

    int width = 0;
    int height = 0;

    // As wide as `width` (or the screen), with a height chosen for a landscape screen: a tenth
    // of the screen's height, kept between 40 and 120 pixels so it stays readable and never
    // takes much of the game.
    static AdSize GetLandscapeAnchoredAdaptiveBannerAdSizeWithWidth(int width);
};

// Why an ad could not load or show.
struct AdError {
    enum Code {
        Internal = 0,
        InvalidRequest = 1,
        NetworkError = 2,
        NoFill = 3,
        AlreadyShown = 4,
        ShowFailed = 5
    };
    int code = Internal;
    std::string message;

    std::string GetMessage() const { return message; }
    // "code 3 (no fill): <message>"
    std::string ToString() const;
};
using LoadAdError = AdError;

// Where a loaded ad came from.
struct ResponseInfo {
    std::string unitId;
    std::string creative;  // the house ad's image, relative to the data folder
    // Whether the request could use the device's identifier: the player's consent as it stood
    // when the request was made.
    bool personalised = false;
    std::string ToString() const {
        return "{unit: " + unitId + ", source: house ads, creative: " + creative +
               ", personalised: " + (personalised ? "yes" : "no") + "}";
    }
};

struct InitializationStatus {
    bool ready = true;
};

}  // namespace engine
