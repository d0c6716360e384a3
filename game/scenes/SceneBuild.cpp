#include "game/scenes/SceneBuild.h"

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace game {

engine::SceneObject& CreateCanvas(engine::Scene& scene, const std::string& name, int sortingOrder) {
    engine::SceneObject& o = scene.CreateObject(name);
    o.AddComponent<engine::RectTransform>();
    o.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    return o;
}

engine::SceneObject& CreateUi(engine::Scene& scene, const std::string& name, engine::SceneObject& parent,
                              const UiRect& r) {
    engine::SceneObject& o = scene.CreateObject(name, &parent);
    auto& rt = o.AddComponent<engine::RectTransform>();
    rt.SetAnchors(r.anchorMin, r.anchorMax);
    rt.SetPivot(r.pivot);
    rt.SetAnchoredPosition(r.anchoredPosition);
    rt.SetSizeDelta(r.size);
    return o;
}

engine::Image& AddImage(engine::SceneObject& o, engine::SpritePtr sprite, engine::Color color) {
    auto& image = o.AddComponent<engine::Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    return image;
}

engine::TextLabel& AddLabel(engine::SceneObject& o, const std::string& text, int fontSize,
                            engine::Color color) {
    auto& label = o.AddComponent<engine::TextLabel>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = engine::TextAlign::Center;
    return label;
}

engine::SpritePtr SpriteNamed(const std::string& name) {
    if (engine::SpriteLibrary* library = engine::SpriteLibrary::Current()) return library->Get(name);
    // Without a renderer (unit tests) the sprite still carries its name for state dumps.
    return std::make_shared<engine::Sprite>(engine::Sprite{name, "sprites/" + name + ".svg", 1.0f});
}

}  // namespace game
