#pragma once

#include <string>

namespace engine {

class OnScreenControls;

// A named value an on-screen control publishes (the steering wheel's "Horizontal"). While an
// OnScreenControls registry tracks it, GetAxis(name) reads it there. Destroying a tracked axis
// withdraws it, so the registry never holds a dead one.
class AxisInput {
public:
    explicit AxisInput(std::string name) : name_(std::move(name)) {}
    ~AxisInput();
    AxisInput(const AxisInput&) = delete;
    AxisInput& operator=(const AxisInput&) = delete;

    const std::string& name() const { return name_; }
    float value() const { return value_; }
    void SetValue(float value) { value_ = value; }
    bool tracked() const { return registry_ != nullptr; }

private:
    friend class OnScreenControls;
    std::string name_;
    float value_ = 0;
    OnScreenControls* registry_ = nullptr;
};

}  // namespace engine
