/*
 * Plays the audio source of a wired object on request; both must exist, which the asserts check
 * unless NDEBUG is defined.
 */
#include "game/Test/AudioTest.h"

#include <cassert>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"

namespace game {

void AudioTest::clickAudioTest() {
    assert(audioTestObject && "AudioTest: audioTestObject must be wired");
    auto* source = audioTestObject->GetComponent<engine::AudioSource>();
    assert(source && "AudioTest: audioTestObject needs an AudioSource");
    source->Play();
}

}  // namespace game
