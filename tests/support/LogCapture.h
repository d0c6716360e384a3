/*
 * Registers a log sink on construction and removes it on destruction, storing in between each line
 * of level Warning for a test to read back or count. The sink and the readers share one list under
 * a mutex, so lines may arrive from other threads.
 */
#pragma once

#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace testsupport {

// Collects the warnings logged while it lives, and keeps them off stderr. Shared by the tests
// of every module.
class LogCapture {
public:
    LogCapture() {
        engine::Log::SetStderrEnabled(false);
        // The sink holds `this`, so the object must stay where it was built until the destructor
        // has removed the sink; hence no copies.
        sinkId_ = engine::Log::AddSink([this](engine::Log::Level level, std::string_view line) {
            if (level != engine::Log::Level::Warning) return;
            std::lock_guard lock(mutex_);
            warnings_.emplace_back(line);
        });
    }
    ~LogCapture() {
        engine::Log::RemoveSink(sinkId_);
        engine::Log::SetStderrEnabled(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> warnings() const {
        std::lock_guard lock(mutex_);
        return warnings_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        warnings_.clear();
    }
    // The braces pick the list overload below; a bare `needle` would call this one again without
    // end.
    size_t CountWith(std::string_view needle) const { return CountWith({needle}); }
    // Warnings that contain every one of `needles`.
    size_t CountWith(std::initializer_list<std::string_view> needles) const {
        std::lock_guard lock(mutex_);
        size_t count = 0;
        for (const std::string& line : warnings_) {
            bool all = true;
            for (std::string_view needle : needles)
                all = all && line.find(needle) != std::string::npos;
            if (all) ++count;
        }
        return count;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> warnings_;
    int sinkId_ = 0;
};

}  // namespace testsupport
