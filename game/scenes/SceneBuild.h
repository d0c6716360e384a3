#pragma once

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vec.h"
#include "engine/render/Color.h"
#include "engine/render/Sprite.h"

namespace engine {
class AudioSource;
class RectTransform;
class Image;
class TextLabel;
class Button;
}  // namespace engine

namespace game {

// Small helpers the scene builders share: UI elements with their anchored rectangles set, as
// the builder must set them before any Awake runs.
struct UiRect {
    engine::Vec2 anchorMin{0.5f, 0.5f};
    engine::Vec2 anchorMax{0.5f, 0.5f};
    engine::Vec2 anchoredPosition{0, 0};
    engine::Vec2 size{100, 100};
    engine::Vec2 pivot{0.5f, 0.5f};
};

engine::SceneObject& CreateCanvas(engine::Scene& scene, const std::string& name, int sortingOrder = 0);
engine::SceneObject& CreateUi(engine::Scene& scene, const std::string& name, engine::SceneObject& parent,
                              const UiRect& rect);
engine::Image& AddImage(engine::SceneObject& o, engine::SpritePtr sprite, engine::Color color = {});
engine::TextLabel& AddLabel(engine::SceneObject& o, const std::string& text, int fontSize,
                            engine::Color color = {});
engine::SpritePtr SpriteNamed(const std::string& name);

// A world-space quad or sprite on `parent` (or at the top), at `pos` in the parent's space,
// drawn at `order` among the world's pieces.
engine::SceneObject& WorldQuad(engine::Scene& scene, const std::string& name, engine::SceneObject* parent,
                               engine::Vec2 pos, engine::Vec2 size, float rotation, engine::Color color,
                               int order);
engine::SceneObject& WorldSprite(engine::Scene& scene, const std::string& name, engine::SceneObject* parent,
                                 engine::Vec2 pos, engine::Vec2 size, float rotation,
                                 const std::string& sprite, int order);

// An audio source on `o` with the named clip of the audio library (none where it has no such clip).
engine::AudioSource& AddAudioSource(engine::SceneObject& o, const std::string& clip, bool loop = false);

}  // namespace game
