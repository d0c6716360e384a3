#pragma once

#include <string>

namespace engine {

// The value types the consent operations pass around.

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

// Why a consent step failed: a message and a text form.
struct FormError {
    enum Code { Internal = 1, Network = 2, InvalidOperation = 3, Timeout = 4 };
    int code = Internal;
    std::string message;

    // "consent error 2: <message>"
    std::string ToString() const { return "consent error " + std::to_string(code) + ": " + message; }
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };

}  // namespace engine
