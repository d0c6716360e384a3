// Fetches the packs named on the command line in a browser, the way the game does (through
// engine::AssetPacks, never waiting on the main thread), and prints how each ended:
//   pack NAME ready (N bytes)
//   pack NAME failed: REASON
//   file PATH: N bytes | missing            for each --file=PATH, once every pack has ended
//   fetch check: done after N frames
// tools/webdata/fetchcheck/run.sh serves a site with good, damaged and missing packs to it.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/AssetPacks.h"

namespace {

std::vector<std::string> g_packs;
std::vector<bool> g_reported;
std::vector<std::string> g_files;
int g_frames = 0;

void Frame() {
    engine::AssetPacks& packs = engine::AssetPacks::Current();
    packs.Poll();
    bool all = true;
    for (size_t i = 0; i < g_packs.size(); ++i) {
        if (g_reported[i]) continue;
        const engine::PackProgress p = packs.Request(g_packs[i]);
        if (p.state == engine::PackState::Fetching) {
            all = false;
            continue;
        }
        g_reported[i] = true;
        if (p.state == engine::PackState::Failed) {
            std::printf("pack %s failed: %s\n", g_packs[i].c_str(), p.error.c_str());
            continue;
        }
        std::printf("pack %s ready (%llu bytes)\n", g_packs[i].c_str(),
                    static_cast<unsigned long long>(p.total));
    }
    ++g_frames;
    if (all) {
        for (const std::string& path : g_files) {
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0)
                std::printf("file %s: %lld bytes\n", path.c_str(), static_cast<long long>(st.st_size));
            else
                std::printf("file %s: missing\n", path.c_str());
        }
        std::printf("fetch check: done after %d frames\n", g_frames);
        emscripten_cancel_main_loop();
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Files to look for once every pack has ended.
        if (a.rfind("--file=", 0) == 0) {
            g_files.push_back(a.substr(7));
            continue;
        }
        g_packs.push_back(a);
    }
    g_reported.assign(g_packs.size(), false);
    std::printf("fetch check: asking for %zu packs, fetching: %s\n", g_packs.size(),
                engine::AssetPacks::Current().fetches() ? "yes" : "no");
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
