#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AssetPacks.h"

namespace testsupport {

// Serves pack bytes by URL and delivers them on Poll, as a browser delivers a fetch between
// frames. A URL it does not serve fails as a server's 404 does.
class ServedTransport : public engine::PackTransport {
public:
    std::map<std::string, std::string> served;
    std::vector<std::string> asked;

    void Start(const std::string& url, uint64_t maxBytes, Progress progress, Done done,
               Failed failed) override {
        asked.push_back(url);
        queue_.push_back([this, url, maxBytes, progress, done, failed] {
            const auto it = served.find(url);
            if (it == served.end()) return failed("the server answered 404");
            if (it->second.size() > maxBytes) return failed("it is larger than the site lists");
            progress(it->second.size() / 2, it->second.size());
            done(std::vector<uint8_t>(it->second.begin(), it->second.end()));
        });
    }
    void Poll() override {
        auto pending = std::move(queue_);
        queue_.clear();
        for (auto& f : pending) f();
    }
    size_t pending() const { return queue_.size(); }

private:
    std::deque<std::function<void()>> queue_;
};

inline std::string Sha256Of(const std::string& bytes) {
    return engine::Sha256Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace testsupport
