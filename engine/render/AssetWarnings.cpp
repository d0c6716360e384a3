/*
 * Remembers the keys already warned about in one set shared by the whole process, guarded by a
 * mutex.
 */
#include "engine/render/AssetWarnings.h"

#include <mutex>
#include <unordered_set>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct WarnedKeys {
    std::mutex mutex;
    std::unordered_set<std::string> keys;
};

WarnedKeys& Warned() {
    static WarnedKeys warned;
    return warned;
}

}  // namespace

bool AssetWarnings::WarnOnce(const std::string& key, std::string_view message) {
    {
        WarnedKeys& w = Warned();
        std::lock_guard lock(w.mutex);
        // The insert both tests and claims the key, so of two threads racing on it only one logs.
        if (!w.keys.insert(key).second) return false;
    }
    Log::Warning(message);
    return true;
}

bool AssetWarnings::AlreadyWarned(const std::string& key) {
    WarnedKeys& w = Warned();
    std::lock_guard lock(w.mutex);
    return w.keys.count(key) != 0;
}

}  // namespace engine
