#pragma once

#include <memory>

#include "engine/audio/AudioDevice.h"

namespace engine {

class AudioSource;

// Owns the audio device every source plays through. Until the presentation layer
// installs one (usually `OpenAudioDevice()`, the SDL_mixer backend or, without a
// sound card, the silent one), a silent device stamped with the game's unscaled time
// is used, so sound never stops the game. Main thread only.
class AudioSystem {
 public:
  [[nodiscard]] static AudioDevice& Device();
  // Replaces the device (null installs a fresh silent one). Music playing on the old
  // device stops with it.
  static void SetDevice(std::unique_ptr<AudioDevice> device);
  // Drops the device; the next use makes a silent one.
  static void Shutdown();

  // Plays the clip once at `volume` (0..1), through the listener volume.
  static void PlayOneShot(const AudioClip& clip, float volume = 1.0f);

  // The source whose clip is the music now (the device has one music voice), or null.
  [[nodiscard]] static AudioSource* musicOwner() noexcept;
  static void SetMusicOwner(AudioSource* source) noexcept;
};

}  // namespace engine
