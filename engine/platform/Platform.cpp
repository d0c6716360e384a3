/*
 * Keeps what the game has asked of the device and passes it on to hooks the back end may set. Each
 * setter stores its state before calling the hook, so a hook that reads the object back sees the
 * new value, and an unset hook is skipped.
 */
#include "engine/platform/Platform.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

// Matches exactly, including case: "Android" gives nullopt.
std::optional<PlatformKind> PlatformKindFromName(const std::string& name) {
    if (name == "android") return PlatformKind::Android;
    if (name == "iphone") return PlatformKind::IPhone;
    if (name == "other") return PlatformKind::Other;
    return std::nullopt;
}

const char* PlatformKindName(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Android:
            return "android";
        case PlatformKind::IPhone:
            return "iphone";
        default:
            return "other";
    }
}

bool Platform::CheckInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // getifaddrs may list an interface without an address, and its family could not be read
        // then.
        if (!a->ifa_addr) continue;
        const bool up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        const bool loopback = a->ifa_flags & IFF_LOOPBACK;
        const int family = a->ifa_addr->sa_family;
        // One match is enough. It shows a usable local interface, not that a remote host answers.
        if (up && !loopback && (family == AF_INET || family == AF_INET6)) {
            reachable = true;
            break;
        }
    }
    freeifaddrs(list);
    return reachable;
}

bool Platform::IsNetworkReachable() const {
    if (forcedNetwork_) return *forcedNetwork_;
    return CheckInterfaces();
}

void Platform::SetFullScreen(bool on) {
    fullScreen_ = on;
    if (onFullScreen) onFullScreen(on);
}

void Platform::SetScreenSleepDisabled(bool disabled) {
    screenSleepDisabled_ = disabled;
    if (onScreenSleepDisabled) onScreenSleepDisabled(disabled);
}

void Platform::Quit() {
    // Only records the request and calls the hook; the caller carries on after it returns.
    quitRequested_ = true;
    Log::Info("quit requested");
    if (onQuit) onQuit();
}

Platform& Platform::Current() {
    Platform* p = Engine::Current().GetService<Platform>();
    assert(p && "the engine has no platform service");
    return *p;
}

}  // namespace engine
