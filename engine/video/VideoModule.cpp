/*
 * Finds, loads and checks the video library once per run and hands out its function table. The
 * first Api() call goes the whole way: path() picks the file, Load() opens it and compares the
 * interface, and the result, null included, is kept for later calls. SetPath() therefore has to
 * come before the first clip opens. A build with DS_VIDEO_BUILT_IN calls the entry directly and
 * loads nothing.
 */
#include "engine/video/VideoModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

// A local static is built on first use, so a SetPath() call during another file's static
// initialisation finds the mutex ready.
std::mutex& PathMutex() {
    static std::mutex m;
    return m;
}

std::string& SetPathValue() {
    static std::string p;
    return p;
}

std::string BesideProgram() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read the bare file name comes back, which Load() refuses because it
    // has no slash.
    return ec ? std::string(VideoModule::kFileName) : (exe.parent_path() / VideoModule::kFileName).string();
}

#ifndef DS_VIDEO_BUILT_IN
const VideoCodecApi* Load(const std::string& path, std::string& error) {
    // A bare name would be looked up along the library path; the library is ours, found by place.
    if (path.find('/') == std::string::npos) {
        error = "is not a path";
        return nullptr;
    }
    // Kept for the rest of the run: decoder threads of the codecs may outlive any one clip.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        error = why ? why : "cannot be opened";
        // The loader names the file first; the line names it already.
        if (error.rfind(path + ": ", 0) == 0) error.erase(0, path.size() + 2);
        return nullptr;
    }
    using Entry = const VideoCodecApi* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, "ds_video_codec_api"));
    const VideoCodecApi* api = entry ? entry() : nullptr;
    // The version and size are compared before any function in the table is called, since a table
    // laid out differently would send the call to the wrong place.
    if (!api) {
        error = "has no video entry";
    } else if (api->version != VideoCodecApi::kVersion || api->size != sizeof(VideoCodecApi) || !api->openClip ||
               !api->readSoundTrack) {
        error = "is of another build (interface " + std::to_string(api->version) + ", this program's " +
                std::to_string(VideoCodecApi::kVersion) + ")";
    } else {
        return api;
    }
    ::dlclose(handle);
    return nullptr;
}
#endif

}  // namespace

void VideoModule::SetPath(std::string path) {
    std::lock_guard lock(PathMutex());
    SetPathValue() = std::move(path);
}

std::string VideoModule::path() {
    std::lock_guard lock(PathMutex());
    // An empty value counts as not set, so SetPath() with an empty string brings the default place
    // back.
    return SetPathValue().empty() ? BesideProgram() : SetPathValue();
}

const VideoCodecApi* VideoModule::Api() {
    static const VideoCodecApi* api = [] {
#ifdef DS_VIDEO_BUILT_IN
        return ds_video_codec_api();
#else
        const std::string where = path();
        std::string error;
        const VideoCodecApi* loaded = Load(where, error);
        if (loaded) {
            Log::Info("video library loaded from " + where);
        } else {
            Log::Warning("video library " + where + " cannot be loaded (" + error +
                         "); lecture clips are skipped");
        }
        return loaded;
#endif
    }();
    return api;
}

}  // namespace engine
