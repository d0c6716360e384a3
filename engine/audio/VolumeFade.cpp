/*
 * Ramps the volume of a group of sounds as a coroutine that takes one step a frame. VolumeOf wraps
 * a source as a callable that reports when it is gone, FadeVolume drives such callables along the
 * ramp, and FadeOutAndStop builds on both.
 */
#include "engine/audio/VolumeFade.h"

#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

namespace engine {

VolumeTarget VolumeOf(AudioSource* source) {
    if (!source) return [](float) { return false; };
    return [handle = source->handle()](float volume) {
        auto* s = static_cast<AudioSource*>(handle.get());
        if (!s) return false;
        s->SetVolume(volume);
        return true;
    };
}

FrameTask FadeVolume(std::vector<VolumeTarget> targets, VolumeFade fade, std::function<void()> atEnd) {
    // The parameters live in the coroutine's frame, so this reference to targets stays good across
    // the waits.
    auto setAll = [&targets](float volume) {
        for (VolumeTarget& target : targets) {
            if (target && !target(volume)) target = nullptr;
        }
    };
    float elapsedSec = 0;
    // With seconds at 0 or less the loop is skipped, and the end volume is set without a wait.
    while (elapsedSec < fade.seconds) {
        elapsedSec += Time::unscaledFrameTime();
        setAll(fade.At(elapsedSec));
        co_await NextFrame{};
    }
    setAll(fade.to);
    if (atEnd) atEnd();
}

// Not a coroutine itself: the raw pointers are read only during this call, and everything that
// happens later goes through handles.
FrameTask FadeOutAndStop(std::vector<AudioSource*> sources, float seconds, std::function<void()> atEnd,
                         float startVolume) {
    std::vector<VolumeTarget> targets;
    std::vector<Handle<Component>> handles;
    for (AudioSource* source : sources) {
        targets.push_back(VolumeOf(source));
        if (source) handles.push_back(source->handle());
    }
    auto stop = [handles = std::move(handles), startVolume, atEnd = std::move(atEnd)] {
        for (const Handle<Component>& h : handles) {
            if (auto* s = static_cast<AudioSource*>(h.get())) {
                s->Stop();
                s->SetVolume(startVolume);
            }
        }
        if (atEnd) atEnd();
    };
    return FadeVolume(std::move(targets), {startVolume, 0, seconds}, std::move(stop));
}

}  // namespace engine
