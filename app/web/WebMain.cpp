// The game in a web browser: the same run as the desktop's, but the browser calls each frame
// (on its display's refresh) and the main thread is never held: no sleeping, no waiting for the
// window. The page (web/index.html and web/player-storage.js) gives the command line, mounts the
// player's stored files before this runs, and reads what this publishes on `Module`.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/GameSession.h"
#include "app/StateDump.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "game/Main/GameTexts.h"

namespace {

// Where the page's data puts libthai's word-break dictionary (as a Debian system does).
constexpr const char* kThaiDictionaryDir = "/usr/share/libthai";
constexpr const char* kMenuScene = "MainMenu";

struct WebRun {
    std::unique_ptr<app::ApplicationRun> run;
    // What the portrait notice shows now, so the page is told only when it changes.
    std::string notice;
    bool noticeRtl = false;
    // The first frame of the main menu has been reported.
    bool menuShown = false;
};

WebRun* g_run = nullptr;

// The browser refused its storage (private browsing, storage turned off): the game plays with
// the visit's values in memory, and says so once.
void ReportStorage() {
    char* error = reinterpret_cast<char*>(EM_ASM_INT({
        var e = Module["dsStorageError"];
        return e ? stringToNewUTF8(String(e)) : 0;
    }));
    if (!error) return;
    engine::Log::Warning(std::string("the browser keeps no files for this game (") + error +
                         "): preferences and progress last only until the page is closed");
    std::free(error);
}

// A phone held upright gets a notice in the player's language; the page shows it over the
// canvas while the screen is taller than wide.
void UpdatePortraitNotice(WebRun& web) {
    const std::string& text = game::GameText("turn_phone");
    const bool rtl = game::GameTextRightToLeft("turn_phone");
    if (text == web.notice && rtl == web.noticeRtl) return;
    web.notice = text;
    web.noticeRtl = rtl;
    EM_ASM(
        {
            if (Module["dsSetPortraitNotice"]) Module["dsSetPortraitNotice"](UTF8ToString($0), $1 != 0);
        },
        text.c_str(), rtl ? 1 : 0);
}

void Frame(void* arg) {
    auto& web = *static_cast<WebRun*>(arg);
    if (!web.run->Frame()) {
        emscripten_cancel_main_loop();
        const int status = web.run->Finish();
        EM_ASM({ if (Module["dsExited"]) Module["dsExited"]($0); }, status);
        g_run = nullptr;
        delete &web;
        return;
    }
    UpdatePortraitNotice(web);
    // Read-only figures for the page and its tests: the work of the last frame, frames so far.
    EM_ASM({
        Module["dsFrameMs"] = $0;
        Module["dsFrames"] = (Module["dsFrames"] || 0) + 1;
    }, web.run->lastFrameMs());
    // When the main menu (or a first run's language choice, which is part of it) was first drawn,
    // in the page's own clock: from the page's opening to the first menu frame.
    if (!web.menuShown) {
        app::GameSession* session = web.run->session();
        const engine::Scene* scene = session ? session->engine().scenes().activeScene() : nullptr;
        if (scene && scene->name() == kMenuScene) {
            web.menuShown = true;
            EM_ASM({ Module["dsFirstMenuFrameAt"] = performance.now(); });
        }
    }
}

}  // namespace

// Where a named object is drawn, in the page's CSS pixels from the canvas's top left, left in
// Module.dsLastPoint ([x, y], or null when no such object is shown): the page's tests find
// their buttons by name, as the desktop's scripts do, and then touch them like a player.
// The name is read from Module.dsQuery. Only reads.
extern "C" EMSCRIPTEN_KEEPALIVE void ds_point_of() {
    char name[256] = {};
    EM_ASM({ stringToUTF8(String(Module["dsQuery"] || ""), $0, $1); }, name, static_cast<int>(sizeof name));
    app::GameSession* session = g_run ? g_run->run->session() : nullptr;
    const auto point = session ? app::ScreenPointOf(session->engine(), name) : std::nullopt;
    if (!point) {
        EM_ASM({ Module["dsLastPoint"] = null; });
        return;
    }
    const auto& renderer = session->render().renderer();
    EM_ASM({ Module["dsSetPoint"]($0, $1, $2, $3); }, point->x, point->y, renderer.width(), renderer.height());
    engine::SceneObject* o = session->engine().scenes().FindObject(name);
    if (auto* rt = o ? o->GetComponent<engine::RectTransform>() : nullptr) {
        std::array<engine::Vec2, 4> c;
        rt->GetWorldCorners(c);
        EM_ASM({ Module["dsSetRect"]($0, $1, $2, $3, $4, $5); }, c[0].x, c[0].y, c[2].x, c[2].y, renderer.width(),
               renderer.height());
    }
}

// The lecture's picture count, its clip time, frame rate, sound position and picture time in
// Module.dsVideo (null when no
// lecture plays): frames shown against frames expected, measured in the page. Only reads.
extern "C" EMSCRIPTEN_KEEPALIVE void ds_video_stats() {
    app::GameSession* session = g_run ? g_run->run->session() : nullptr;
    engine::SceneObject* o = session ? session->engine().scenes().FindObject("VideoPlayerNow") : nullptr;
    auto* player = o ? o->GetComponent<engine::VideoPlayer>() : nullptr;
    if (!player) {
        EM_ASM({ Module["dsVideo"] = null; });
        return;
    }
    const double fps = player->decoder() ? player->decoder()->frameRate() : 0;
    // The sound's own position (-1 while none plays) and the picture's timestamp (-1 before the
    // first): how far each is from the clip's clock.
    const engine::AudioSource* sound = player->audioOutput;
    const double soundSec = sound && sound->isPlaying() ? static_cast<double>(sound->time()) : -1.0;
    EM_ASM({ Module["dsSetVideo"]($0, $1, $2, $3 != 0, $4, $5); }, static_cast<double>(player->picturesShown()),
           player->time(), fps, player->isPlaying() ? 1 : 0, soundSec, player->pictureTimeSec());
}

int main(int argc, char** argv) {
    setenv("LIBTHAI_DICTDIR", kThaiDictionaryDir, 0);
    int status = 0;
    auto run = app::ApplicationRun::Start(argc, argv, app::ApplicationRun::Pacing::Browser, status);
    if (!run) {
        EM_ASM({ if (Module["dsExited"]) Module["dsExited"]($0); }, status);
        return status;
    }
    ReportStorage();
    auto* web = new WebRun();
    web->run = std::move(run);
    g_run = web;
    // 0: on the browser's own refresh (requestAnimationFrame); main returns and the page lives on.
    emscripten_set_main_loop_arg(Frame, web, 0, 0);
    return 0;
}
