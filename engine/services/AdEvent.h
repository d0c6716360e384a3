#pragma once

#include <functional>
#include <vector>

namespace engine {

// An ad event with any number of handlers, raised in the order they were added. A handler added
// while the event is raised first hears the next one.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    AdEvent& operator+=(Handler handler) {
        if (handler) handlers_.push_back(std::move(handler));
        return *this;
    }
    size_t handlerCount() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

    void Raise(Args... args) const {
        const auto handlers = handlers_;
        for (const Handler& h : handlers) h(args...);
    }

private:
    std::vector<Handler> handlers_;
};

}  // namespace engine
