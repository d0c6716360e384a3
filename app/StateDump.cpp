/*
 * Describes the running engine as JSON, writes that description to a path, and finds the screen
 * point of a named object. DumpState gathers the run-wide values and then has DumpObject add one
 * entry for each object that is active and not about to be destroyed; WriteStateDump calls it
 * afresh and picks a way of writing by what the path already is. ScreenPointOf stands apart and
 * only shares the reading of rectangle corners. The code keeps no state of its own between calls.
 */
#include "app/StateDump.h"

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"

namespace app {
namespace {

nlohmann::json Pair(engine::Vec2 v) {
    return nlohmann::json::array({v.x, v.y});
}

nlohmann::json DumpObject(engine::SceneObject& o) {
    nlohmann::json j;
    j["path"] = o.Path();
    j["tag"] = o.tag();
    const engine::Vec3 p = o.transform().position();
    j["position"] = {p.x, p.y};
    j["rotation"] = o.transform().rotation();
    if (auto* rt = o.GetComponent<engine::RectTransform>()) {
        j["anchorMin"] = Pair(rt->anchorMin());
        j["anchorMax"] = Pair(rt->anchorMax());
        j["anchoredPosition"] = Pair(rt->anchoredPosition());
        j["size"] = Pair(rt->sizeDelta());
        std::array<engine::Vec2, 4> c;
        rt->GetWorldCorners(c);
        // The bounding box of all four corners, so a turned rectangle is still covered. Corners
        // from (10, 20) to (110, 60) give [10, 20, 100, 40]: origin, then size.
        float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
        for (const auto& v : c) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        j["screenRect"] = {minX, minY, maxX - minX, maxY - minY};
    }
    if (auto* label = o.GetComponent<engine::TextLabel>()) {
        j["text"] = label->text;
        j["font"] = label->font.path + "#" + std::to_string(label->font.faceIndex);
    }
    if (auto* rich = o.GetComponent<engine::RichTextLabel>()) {
        // On an object with both kinds of label, this one replaces text and font.
        j["text"] = rich->text;
        j["font"] = rich->font.path + "#" + std::to_string(rich->font.faceIndex);
        j["rightToLeft"] = rich->isRightToLeftText;
    }
    if (auto* source = o.GetComponent<engine::AudioSource>()) {
        // Each inner pair begins with a string, so the JSON library builds an object here and not
        // an array of arrays.
        j["audio"] = {{"clip", source->clip ? source->clip->name() : ""},
                      {"playing", source->isPlaying()},
                      {"time", source->time()},
                      {"volume", source->volume()},
                      {"mute", source->mute()}};
    }
    if (auto* camera = o.GetComponent<engine::Camera>()) {
        // What the camera shows, in world units, as if it were not turned.
        const engine::Vec2 screen = engine::Camera::CurrentScreenSize();
        const engine::Camera::View v = camera->ViewFor(screen);
        // Half the screen in world units: 1920 by 1080 at 100 pixels per unit gives 9.6 by 5.4.
        // The result is stored as two opposite corners, minimum then maximum, unlike screenRect
        // with its size.
        const engine::Vec2 half = screen / (2 * v.pixelsPerUnit);
        j["view"] = {v.position.x - half.x, v.position.y - half.y, v.position.x + half.x,
                     v.position.y + half.y};
    }
    if (auto* image = o.GetComponent<engine::Image>()) {
        j["sprite"] = image->sprite ? image->sprite->name : "";
    } else if (auto* sr = o.GetComponent<engine::SpriteRenderer>()) {
        j["sprite"] = sr->sprite ? sr->sprite->name : "";
    }
    return j;
}

}  // namespace

nlohmann::json DumpState(engine::Engine& eng) {
    nlohmann::json j;
    engine::Scene* scene = eng.scenes().activeScene();
    j["scene"] = scene ? scene->name() : "";
    j["time"] = engine::Time::timeAsDouble();
    j["frame"] = engine::Time::frameCount();
    auto managers = eng.scenes().FindObjectsOfType<game::DataManager>(true);
    // With several managers only the first is dumped; with none the key still exists, holding an
    // empty object, as prefs does.
    j["dataManager"] = managers.empty() ? nlohmann::json::object() : managers.front()->ToJson();
    auto* prefs = eng.GetService<engine::PreferenceStore>();
    j["prefs"] = prefs ? prefs->ToJson() : nlohmann::json::object();
    nlohmann::json objects = nlohmann::json::array();
    for (engine::SceneObject* o : eng.scenes().AllObjects()) {
        if (o->activeInHierarchy() && !o->destroyPending()) objects.push_back(DumpObject(*o));
    }
    j["objects"] = std::move(objects);
    // Fonts open only when a text needs them: this shows which files a run has read.
    const engine::Renderer* renderer = engine::Renderer::Current();
    j["fontFiles"] = renderer ? renderer->OpenedFontFiles() : std::vector<std::string>{};
    // What the drawing caches hold: a screen should hold its own pictures, not those of the
    // screens before it.
    if (renderer) {
        // Without a renderer this key is left out, while fontFiles is then an empty array.
        const engine::Renderer::Stats st = renderer->stats();
        j["textures"] = {{"sprites", st.spriteTextures},
                         {"spriteBytes", st.spriteTextureBytes},
                         {"stretchedCopyBytes", st.stretchedCopyBytes},
                         {"texts", st.textTextures},
                         {"textBytes", st.textTextureBytes}};
    }
    return j;
}

bool WriteStateDump(engine::Engine& eng, const std::string& path) {
    std::error_code statError;
    // Reports errors through statError and follows symbolic links, so a link to a device is
    // written directly as well. A missing path goes on to the atomic write below. A directory
    // takes the direct branch, where opening fails and false is returned.
    const auto status = std::filesystem::status(path, statError);
    if (!statError && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        // /dev/null, a FIFO, a terminal: written as it is; a temp file and a rename would replace it.
        std::ofstream out(path, std::ios::binary);
        out << DumpState(eng).dump(1) << "\n";
        // What is still buffered fails only when it is flushed (/dev/full takes nothing).
        out.flush();
        if (!out) engine::Log::Warning("cannot write state dump " + path);
        return static_cast<bool>(out);
    }
    // A reader never sees half a dump, and a full disk is a failed dump, not a short one.
    const engine::AtomicFile::Written written =
        engine::AtomicFile(path).Write(DumpState(eng).dump(1) + "\n", /*makeFolder=*/false);
    if (!written.ok) engine::Log::Warning("cannot write state dump " + path + ": " + written.error);
    return written.ok;
}

std::optional<engine::Vec2> ScreenPointOf(engine::Engine& eng, const std::string& nameOrPath) {
    engine::SceneObject* o = eng.scenes().FindObject(nameOrPath);
    // An inactive object counts as not found, so a script cannot aim at something that is not
    // shown.
    if (!o || !o->activeInHierarchy()) return std::nullopt;
    if (auto* rt = o->GetComponent<engine::RectTransform>()) {
        std::array<engine::Vec2, 4> c;
        rt->GetWorldCorners(c);
        // Opposite corners, so their mean is the centre even when the rectangle is turned: (10,
        // 20) and (110, 60) give (60, 40).
        return (c[0] + c[2]) * 0.5f;
    }
    if (engine::Camera* cam = engine::Camera::main())
        return cam->WorldToScreenPoint(o->transform().position());
    return std::nullopt;
}

}  // namespace app
