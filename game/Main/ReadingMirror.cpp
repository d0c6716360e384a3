/*
 * Flips an element's horizontal layout when it is enabled and the reading direction differs from
 * the one it was last laid out for. The flip undoes itself when applied twice, so mirrored_ must
 * match the present state.
 */
#include "game/Main/ReadingMirror.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/LanguageTable.h"

namespace game {

void ReadingMirror::OnEnable() {
    const bool rtl = DataManager::Instance()->GetFontIndex() == kRightToLeftFontIndex;
    if (rtl == mirrored_) return;
    mirrored_ = rtl;
    if (auto* rt = sceneObject().GetComponent<engine::RectTransform>()) {
        const engine::Vec2 min = rt->anchorMin(), max = rt->anchorMax();
        // The old right edge becomes the new left one: anchors 0.1 to 0.4 turn into 0.6 to 0.9.
        // Swapping min and max keeps min the smaller.
        rt->SetAnchors({1 - max.x, min.y}, {1 - min.x, max.y});
        rt->SetPivot({1 - rt->pivot().x, rt->pivot().y});
        rt->SetAnchoredPosition({-rt->anchoredPosition().x, rt->anchoredPosition().y});
    }
    if (auto* label = sceneObject().GetComponent<engine::TextLabel>()) {
        if (label->alignment == engine::TextAlign::Left) {
            label->alignment = engine::TextAlign::Right;
        } else if (label->alignment == engine::TextAlign::Right) {
            label->alignment = engine::TextAlign::Left;
        }
    }
}

}  // namespace game
