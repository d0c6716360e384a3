/*
 * Builds the scene objects the services draw with and takes them down again. CreateCanvas makes
 * the root in the active scene; CreateUi hangs elements under it, and AddImage and AddLabel give
 * an element something to draw. CreateButton combines these with a Button component. The objects
 * belong to the scene, so callers hold a Handle and give it to Remove when they are done.
 */
#include "engine/services/ServiceOverlay.h"

#include <algorithm>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/InputFile.h"
#include "engine/render/ImageHeader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace engine {

SceneObject* ServiceOverlay::CreateCanvas(const std::string& name, int sortingOrder) {
    Engine* e = Engine::TryCurrent();
    Scene* scene = e ? e->scenes().activeScene() : nullptr;
    // No engine and no active scene both end here, so callers must check for null before adding
    // children.
    if (!scene) return nullptr;
    SceneObject& o = scene->CreateObject(name);
    o.AddComponent<RectTransform>();
    o.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return &o;
}

SceneObject& ServiceOverlay::CreateUi(const std::string& name, SceneObject& parent, const Rect& r) {
    SceneObject& o = parent.scene().CreateObject(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchors(r.anchorMin, r.anchorMax);
    rt.SetPivot(r.pivot);
    rt.SetAnchoredPosition(r.anchoredPosition);
    rt.SetSizeDelta(r.size);
    return o;
}

void ServiceOverlay::AddImage(SceneObject& o, SpritePtr sprite, Color color, bool preserveAspect) {
    auto& image = o.AddComponent<Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    image.preserveAspect = preserveAspect;
}

TextLabel& ServiceOverlay::AddLabel(SceneObject& o, const ServiceText& text, int fontSize, Color color) {
    auto& label = o.AddComponent<TextLabel>();
    label.text = text.text;
    label.font = text.font;
    label.rtl = text.rtl;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = TextAlign::Center;
    // Some languages need twice the room of others; the text shrinks rather than being cut.
    label.autoSize = true;
    // The shrinking stops at a third of the asked size but not below 8: size 48 may go down to 16,
    // while size 18 stops at 8 rather than 6.
    label.minFontSize = std::max(8, fontSize / 3);
    return label;
}

SceneObject& ServiceOverlay::CreateButton(const std::string& name, SceneObject& parent, const Rect& rect,
                                          const ServiceText& label, int fontSize, Color plate,
                                          Color textColor, std::function<void()> onClick) {
    SceneObject& button = CreateUi(name, parent, rect);
    AddImage(button, nullptr, plate);
    button.AddComponent<Button>().onClick = std::move(onClick);
    // The label spans 4% to 96% of the plate's width, so text on a plate 300 pixels wide keeps 12
    // pixels free on each side.
    SceneObject& text = CreateUi("Label", button, {{0.04f, 0}, {0.96f, 1}, {0, 0}, {0, 0}});
    AddLabel(text, label, fontSize, textColor);
    return button;
}

SpritePtr ServiceOverlay::DataImage(const std::string& relativePath) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = relativePath;
    sprite->path = relativePath;
    Engine* e = Engine::TryCurrent();
    const DataFolder* data = e ? e->GetService<DataFolder>() : nullptr;
    if (data) {
        if (auto location = data->Resolve(relativePath)) {
            // Regular files only: a FIFO among the house ads must not stop the game.
            std::string error;
            const std::string head = InputFile::ReadHead(*location, 4096, error).value_or("");
            // Only a header with a positive height sets the aspect, which also avoids dividing by
            // zero: 300 by 100 gives 3. Otherwise the sprite keeps its default aspect.
            if (auto size = ImageHeader::Size(head); size && size->y > 0) sprite->aspect = size->x / size->y;
        }
    }
    return sprite;
}

void ServiceOverlay::Remove(Handle<SceneObject>& object) {
    if (SceneObject* o = object.get()) {
        o->SetActive(false);
        o->scene().manager().Destroy(*o);
    }
    // Clearing the caller's handle makes a second Remove do nothing.
    object = {};
}

float ServiceOverlay::Scale() {
    // A screen 2160 pixels high gives 2, one 540 high gives 0.5; the width plays no part.
    return Canvas::ScreenSize().y / 1080.0f;
}

}  // namespace engine
