#pragma once

#include <string>
#include <string_view>

namespace engine {

// Content problems (a missing sprite, a font that will not open) are reported once per file for
// the whole run: the sprite library and the renderer both meet the same broken file, and a
// frame loop would otherwise repeat the warning sixty times a second.
class AssetWarnings {
public:
    // Logs `message` as a warning unless something was already logged for `key`; true if logged.
    static bool WarnOnce(const std::string& key, std::string_view message);
    static bool AlreadyWarned(const std::string& key);
};

}  // namespace engine
