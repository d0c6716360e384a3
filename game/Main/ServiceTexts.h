#pragma once

#include "engine/services/ServiceText.h"

namespace game {

// The texts of the consent form and the house ads, in the player's language with its font.
engine::ServiceTextProvider ServiceTexts();

}  // namespace game
