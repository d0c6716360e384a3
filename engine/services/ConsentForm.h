#pragma once

#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/services/ServiceText.h"

namespace engine {

class SceneObject;

// Our own consent dialog, over everything in the active scene: what is asked and why, in plain
// words, and two buttons of equal weight, "ConsentForm.Agree" and "ConsentForm.Decline".
class ConsentForm {
public:
    enum class Kind { Consent, PrivacyOptions };

    // Null handle when no scene is loaded. `onAnswer(true)` for agree, once; the form removes
    // itself first.
    static Handle<SceneObject> Show(Kind kind, const std::function<ServiceText(const std::string&)>& text,
                                    std::function<void(bool agreed)> onAnswer);
};

}  // namespace engine
