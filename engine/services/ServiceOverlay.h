#pragma once

#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/math/Vec.h"
#include "engine/render/Color.h"
#include "engine/render/Sprite.h"
#include "engine/services/ServiceText.h"

namespace engine {

class Scene;
class SceneObject;
class TextLabel;

// What the services draw (banners, full-screen ads, the consent form) is made of ordinary UI
// objects in the active scene, on canvases above every canvas of the game, so it goes when the
// scene goes. These helpers build them.
class ServiceOverlay {
public:
    // Sorting orders above anything a game scene uses.
    static constexpr int kBannerOrder = 20000;
    static constexpr int kFullScreenOrder = 30000;

    struct Rect {
        Vec2 anchorMin{0, 0};
        Vec2 anchorMax{1, 1};
        Vec2 anchoredPosition{0, 0};
        Vec2 size{0, 0};
        Vec2 pivot{0.5f, 0.5f};
    };

    // Null when no scene is loaded.
    static SceneObject* CreateCanvas(const std::string& name, int sortingOrder);
    static SceneObject& CreateUi(const std::string& name, SceneObject& parent, const Rect& rect);
    static void AddImage(SceneObject& o, SpritePtr sprite, Color color, bool preserveAspect = false);
    static TextLabel& AddLabel(SceneObject& o, const ServiceText& text, int fontSize, Color color);
    // A touchable plate with a centred label that calls `onClick` when tapped.
    static SceneObject& CreateButton(const std::string& name, SceneObject& parent, const Rect& rect,
                                     const ServiceText& label, int fontSize, Color plate, Color textColor,
                                     std::function<void()> onClick);
    // An image of the data folder that is not one of the game's sprites ("ads/banner.svg"); its
    // aspect comes from the file. A missing file draws as the renderer's placeholder.
    static SpritePtr DataImage(const std::string& relativePath);
    // Hides the object at once and destroys it at the end of the frame; nothing when gone.
    static void Remove(Handle<SceneObject>& object);

    // Pixel sizes are given for the 1080-line reference screen.
    static float Scale();
};

}  // namespace engine
