#include "game/Main/ServiceTexts.h"

namespace game {

engine::ServiceTextProvider ServiceTexts() {
    return [](const std::string& key) { return engine::ServiceText{key, {}, false}; };
}

}  // namespace game
