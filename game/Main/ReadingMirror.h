#pragma once

#include "engine/core/Component.h"

namespace game {

// Puts its element where a reader of the current language looks for it: for a right-to-left
// language the element's place in its parent is seen in a mirror (and a label's text set from the
// other side), for every other language it stays as built. Checked each time the element is
// shown, so a panel opened after a change of language follows it.
class ReadingMirror : public engine::Component {
public:
    void OnEnable() override;

private:
    bool mirrored_ = false;
};

}  // namespace game
