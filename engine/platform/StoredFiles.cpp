#include "engine/platform/StoredFiles.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void StoredFiles::Changed() {
#ifdef __EMSCRIPTEN__
    // The page's storage code coalesces bursts of changes into one copy; it runs on the
    // browser's thread whichever thread wrote the file.
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module["dsPlayerFilesChanged"]) Module["dsPlayerFilesChanged"]();
    });
#endif
}

}  // namespace engine
