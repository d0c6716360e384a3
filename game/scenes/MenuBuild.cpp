/*
 * Builds the interface pieces of the menu scenes from sizes written for a 1080-line screen. The
 * scale is taken once, in the constructor, so a builder made before the screen changes size keeps
 * the old one. Wrapped and Button get their text through Label, which sets up the shrinking.
 * ModalDialog and PanelPart are static and cannot see the scale: the caller works out the panel's
 * size in pixels and passes the same value to both.
 */
#include "game/scenes/MenuBuild.h"

#include <algorithm>

#include "engine/audio/AudioLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/Main/WordFit.h"
#include "game/scenes/PressedLook.h"

namespace game {

MenuBuild::MenuBuild(engine::Scene& s) : scene(s), k(engine::Canvas::ScreenSize().y / 1080.0f) {}

int MenuBuild::Px(float referencePixels) const {
    // Rounds to the nearest pixel and never goes below 8: at k = 0.5, 45 gives 23, while 10 gives
    // 5 and is raised to 8.
    return std::max(8, static_cast<int>(referencePixels * k + 0.5f));
}

engine::TextLabel& MenuBuild::Label(engine::SceneObject& o, const std::string& text, float size,
                                    engine::Color color) {
    engine::TextLabel& label = AddLabel(o, text, Px(size), color);
    label.autoSize = true;
    label.wrap = false;
    // Shrinking stops at 45% of the asked size: at k = 1 a label of 44 may go down to 20.
    label.minFontSize = std::max(8, Px(size * 0.45f));
    return label;
}

engine::TextLabel& MenuBuild::Wrapped(engine::SceneObject& o, const std::string& text, float size,
                                      engine::Color color) {
    engine::TextLabel& label = Label(o, text, size, color);
    // Must follow the call to Label, which turns wrapping off.
    label.wrap = true;
    o.AddComponent<WordFit>();
    return label;
}

engine::SceneObject& MenuBuild::Button(const std::string& name, engine::SceneObject& parent,
                                       const UiRect& rect, const std::string& sprite,
                                       std::function<void()> onClick, const std::string& labelName,
                                       const std::string& text, float textSize) {
    engine::SceneObject& button = CreateUi(scene, name, parent, rect);
    AddImage(button, SpriteNamed(sprite));
    button.AddComponent<engine::Button>().onClick = std::move(onClick);
    auto& look = button.AddComponent<PressedLook>();
    // Only names that start with one of these two words get a pressed sprite, so a new framed
    // family has to be added here as well.
    if (sprite.rfind("button_menu", 0) == 0 || sprite.rfind("stage_button", 0) == 0)
        look.pressedSprite = SpriteNamed(sprite + "_pressed");
    if (!labelName.empty()) {
        // The face of the framed sprites sits a little above the middle, over the shadow.
        engine::SceneObject& label =
            CreateUi(scene, labelName, button, {{0.08f, 0.16f}, {0.92f, 0.92f}, {0, 0}, {0, 0}});
        Label(label, text, textSize);
    }
    return button;
}

UiRect MenuBuild::At(engine::Vec2 at, engine::Vec2 sizeRef) const {
    // Both anchors are one point, so the size does not stretch with the parent: 200 by 100 at k =
    // 0.5 gives 100 by 50 pixels.
    return {at, at, {0, 0}, {sizeRef.x * k, sizeRef.y * k}};
}

engine::SceneObject& MenuBuild::ModalDialog(engine::Scene& scene, const std::string& name,
                                            engine::SceneObject& parent, engine::Vec2 panelSize,
                                            const std::string& sprite) {
    engine::SceneObject& layer = CreateUi(scene, name, parent, Span({0, 0}, {1, 1}));
    // A hit on the layer finds no button above it, so the tap ends there.
    AddImage(layer, nullptr, engine::Color::RGBA8(0, 0, 0, 170));
    engine::SceneObject& panel = CreateUi(scene, name + "Panel", layer, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, panelSize});
    AddImage(panel, SpriteNamed(sprite));
    // The layer is returned, not the panel, so hiding it hides the whole dialog.
    return layer;
}

UiRect MenuBuild::PanelPart(engine::Vec2 panelSize, engine::Vec2 min, engine::Vec2 max) {
    // The centre is measured from the panel's middle. For a 600 by 400 panel, min {0.5, 0} and max
    // {1, 0.5} give the centre {150, -100} and the size 300 by 200.
    const engine::Vec2 centre{((min.x + max.x) / 2 - 0.5f) * panelSize.x, ((min.y + max.y) / 2 - 0.5f) * panelSize.y};
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, centre, {(max.x - min.x) * panelSize.x, (max.y - min.y) * panelSize.y}};
}

engine::AudioSource& MenuBuild::Source(engine::SceneObject& parent, const std::string& name,
                                       const std::string& clip, bool loop) {
    engine::SceneObject& o = scene.CreateObject(name, &parent);
    auto& source = o.AddComponent<engine::AudioSource>();
    // Without a current library the source is still made, only with no clip set here.
    if (engine::AudioLibrary* library = engine::AudioLibrary::Current()) source.clip = library->Get(clip);
    source.SetLoop(loop);
    return source;
}

}  // namespace game
