#pragma once

#include <memory>

namespace engine {

// A checked reference: becomes empty when the object it points at is destroyed. Frame tasks,
// service callbacks and pending requests hold their owners through one of these.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* object, std::weak_ptr<void> token) : object_(object), token_(std::move(token)) {}

    T* get() const { return token_.expired() ? nullptr : object_; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }

private:
    T* object_ = nullptr;
    std::weak_ptr<void> token_;
};

}  // namespace engine
