#pragma once

#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/scenes/SceneBuild.h"

namespace game {

// What the two menu scenes build alike: sizes for the 1080-line reference screen, framed
// buttons with a pressed look and a label, and labels that shrink to fit their box.
struct MenuBuild {
    explicit MenuBuild(engine::Scene& scene);

    engine::Scene& scene;
    // Pixels per reference pixel: the screen's height over 1080.
    float k = 1;

    int Px(float referencePixels) const;

    // A label on one line (or the lines its text breaks itself), shrinking to fit its box.
    engine::TextLabel& Label(engine::SceneObject& o, const std::string& text, float size,
                             engine::Color color = engine::Color::RGBA8(244, 246, 248));
    // A label that wraps between words, smaller rather than cutting a word in two.
    engine::TextLabel& Wrapped(engine::SceneObject& o, const std::string& text, float size,
                               engine::Color color = engine::Color::RGBA8(244, 246, 248));
    // A button named after its operation, with `sprite` (and `sprite`_pressed when it exists)
    // and, when `labelName` is given, a label child of that name.
    engine::SceneObject& Button(const std::string& name, engine::SceneObject& parent, const UiRect& rect,
                                const std::string& sprite, std::function<void()> onClick,
                                const std::string& labelName = "", const std::string& text = "",
                                float textSize = 44);
    // A rectangle at a point: centre anchored at `at` (fractions), a size in reference pixels.
    UiRect At(engine::Vec2 at, engine::Vec2 sizeRef) const;
    static UiRect Span(engine::Vec2 min, engine::Vec2 max) { return {min, max, {0, 0}, {0, 0}}; }

    // A dialog that takes every tap while it shows: a dimmed layer over the whole screen, named
    // `name`, that swallows taps outside the panel, with the panel (`sprite`, `panelSize` pixels)
    // centred on it. The dialog's texts and buttons go on the layer, placed by PanelPart.
    static engine::SceneObject& ModalDialog(engine::Scene& scene, const std::string& name,
                                            engine::SceneObject& parent, engine::Vec2 panelSize,
                                            const std::string& sprite);
    // A rectangle given as fractions of a centred panel of `panelSize` pixels.
    static UiRect PanelPart(engine::Vec2 panelSize, engine::Vec2 min, engine::Vec2 max);

    engine::AudioSource& Source(engine::SceneObject& parent, const std::string& name, const std::string& clip,
                                bool loop = false);
};

}  // namespace game
