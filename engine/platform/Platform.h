#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class PlatformKind { Android, IPhone, Other };
// "android", "iphone", "other"; nullopt for anything else.
std::optional<PlatformKind> PlatformKindFromName(const std::string& name);
const char* PlatformKindName(PlatformKind kind);

// What the game asks of the device: which platform it runs as, whether the network can be
// reached, the screen, full-screen mode, screen sleep, and quitting.
class Platform {
public:
    PlatformKind kind() const { return kind_; }
    void SetKind(PlatformKind kind) { kind_ = kind; }

    // A forced answer (--network on|off) wins; otherwise a real check of the interfaces.
    bool IsNetworkReachable() const;
    void ForceNetwork(std::optional<bool> reachable) { forcedNetwork_ = reachable; }
    // True when an interface other than loopback is up with an address.
    static bool CheckInterfaces();

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int w, int h) {
        screenWidth_ = w;
        screenHeight_ = h;
    }

    bool fullScreen() const { return fullScreen_; }
    void SetFullScreen(bool on);
    bool screenSleepDisabled() const { return screenSleepDisabled_; }
    void SetScreenSleepDisabled(bool disabled);

    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // The back end's side: what full-screen, sleep and quit do on this device.
    std::function<void(bool)> onFullScreen;
    std::function<void(bool)> onScreenSleepDisabled;
    std::function<void()> onQuit;

    static Platform& Current();

private:
    PlatformKind kind_ = PlatformKind::Other;
    std::optional<bool> forcedNetwork_;
    int screenWidth_ = 2636;
    int screenHeight_ = 1080;
    bool fullScreen_ = false;
    bool screenSleepDisabled_ = false;
    bool quitRequested_ = false;
};

}  // namespace engine
