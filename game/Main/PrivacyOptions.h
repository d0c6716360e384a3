#pragma once

#include <functional>
#include <optional>
#include <string>

namespace game {

// Asks the consent service for its privacy-options form; when the form is dismissed `onComplete`
// (if given) runs once with the form error's message, or with nothing when there was none. Without
// a consent service it runs at once with an error saying so.
void ShowPrivacyOptionsFormThen(std::function<void(std::optional<std::string> error)> onComplete);

}  // namespace game
