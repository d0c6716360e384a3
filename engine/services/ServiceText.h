#pragma once

#include <functional>
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

// A text the services show (the consent form, the house ads), in the player's language, with
// the font that language needs. The game supplies them; the engine knows no language.
struct ServiceText {
    std::string text;
    FontSpec font;
    bool rtl = false;
};
// Without a provider the key itself is shown.
using ServiceTextProvider = std::function<ServiceText(const std::string& key)>;

}  // namespace engine
