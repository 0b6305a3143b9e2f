/*
 * Passes both calls to the current audio device; no volume is stored here.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioListener::volume() { return AudioSystem::Device().ListenerVolume(); }

void AudioListener::SetVolume(float volume) { AudioSystem::Device().SetListenerVolume(volume); }

}  // namespace engine
