#include "game/Main/PrivacyOptions.h"

#include "engine/services/ConsentService.h"

namespace game {

void ShowPrivacyOptionsFormThen(std::function<void(std::optional<std::string> error)> onComplete) {
    engine::ConsentService* consent = engine::ConsentService::Current();
    if (!consent) {
        if (onComplete) onComplete(std::string("the consent service is not running"));
        return;
    }
    consent->ShowPrivacyOptionsForm([onComplete = std::move(onComplete)](const engine::FormError* error) {
        if (!onComplete) return;
        if (error) {
            onComplete(error->message);
        } else {
            onComplete(std::nullopt);
        }
    });
}

}  // namespace game
