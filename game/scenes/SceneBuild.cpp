/*
 * Creates scene objects, attaches the components they need and fills in their starting values. The
 * UI helpers split the work: one makes the object with its rectangle, and others add an image or a
 * label to it. The world helpers do both in one call. Each returns a reference to what it made, so
 * a builder can go on adjusting it.
 */
#include "game/scenes/SceneBuild.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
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

// Anchors are fractions of the parent, and the size is added to the span between them. Anchors {0,
// 0} and {1, 1} with size {0, 0} fill the parent, while two equal anchors leave the size as the
// element's own extent.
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
    // Text starts out centred; a caller wanting another alignment or a font sets it on the
    // returned label.
    label.alignment = engine::TextAlign::Center;
    return label;
}

// With no library, each call makes a new sprite, so two requests for "button_back" give different
// pointers with the same path, "sprites/button_back.svg".
engine::SpritePtr SpriteNamed(const std::string& name) {
    if (engine::SpriteLibrary* library = engine::SpriteLibrary::Current()) return library->Get(name);
    // Without a renderer (unit tests) the sprite still carries its name for state dumps.
    return std::make_shared<engine::Sprite>(engine::Sprite{name, "sprites/" + name + ".svg", 1.0f});
}

engine::SceneObject& WorldQuad(engine::Scene& scene, const std::string& name, engine::SceneObject* parent,
                               engine::Vec2 pos, engine::Vec2 size, float rotation, engine::Color color,
                               int order) {
    engine::SceneObject& o = scene.CreateObject(name, parent);
    o.transform().SetLocalPosition({pos.x, pos.y, 0});
    o.transform().SetLocalRotation(rotation);
    auto& quad = o.AddComponent<engine::QuadRenderer>();
    // The size goes to the renderer and not to the transform's scale, so children placed on this
    // object are not stretched by it.
    quad.size = size;
    quad.color = color;
    quad.sortingOrder = order;
    return o;
}

engine::SceneObject& WorldSprite(engine::Scene& scene, const std::string& name, engine::SceneObject* parent,
                                 engine::Vec2 pos, engine::Vec2 size, float rotation,
                                 const std::string& sprite, int order) {
    engine::SceneObject& o = scene.CreateObject(name, parent);
    o.transform().SetLocalPosition({pos.x, pos.y, 0});
    o.transform().SetLocalRotation(rotation);
    auto& sr = o.AddComponent<engine::SpriteRenderer>();
    sr.sprite = SpriteNamed(sprite);
    sr.size = size;
    sr.sortingOrder = order;
    return o;
}

engine::AudioSource& AddAudioSource(engine::SceneObject& o, const std::string& clip, bool loop) {
    auto& source = o.AddComponent<engine::AudioSource>();
    engine::AudioLibrary* library = engine::AudioLibrary::Current();
    // Without an audio library the source is still created, with a null clip, so callers can wire
    // it up in either case.
    source.clip = library ? library->Get(clip) : nullptr;
    source.SetLoop(loop);
    return source;
}

}  // namespace game
