// The game in a web browser: the same run as the desktop's, but the browser calls each frame
// (on its display's refresh) and the main thread is never held: no sleeping, no waiting for the
// window. The page (web/index.html and web/player-storage.js) gives the command line, mounts the
// player's stored files before this runs, and reads what this publishes on `Module`.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "game/Main/GameTexts.h"

namespace {

// Where the page's data puts libthai's word-break dictionary (as a Debian system does).
constexpr const char* kThaiDictionaryDir = "/usr/share/libthai";

struct WebRun {
    std::unique_ptr<app::ApplicationRun> run;
    // What the portrait notice shows now, so the page is told only when it changes.
    std::string notice;
    bool noticeRtl = false;
};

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
        delete &web;
        return;
    }
    UpdatePortraitNotice(web);
    // Read-only figures for the page and its tests: the work of the last frame.
    EM_ASM({ Module["dsFrameMs"] = $0; }, web.run->lastFrameMs());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("LIBTHAI_DICTDIR", kThaiDictionaryDir, 0);
    int status = 0;
    auto run = app::ApplicationRun::Start(argc, argv, app::ApplicationRun::Pacing::Browser, status);
    if (!run) {
        EM_ASM({ if (Module["dsExited"]) Module["dsExited"]($0); }, status);
        return status;
    }
    ReportStorage();
    auto* web = new WebRun{std::move(run)};
    // 0: on the browser's own refresh (requestAnimationFrame); main returns and the page lives on.
    emscripten_set_main_loop_arg(Frame, web, 0, 0);
    return 0;
}
