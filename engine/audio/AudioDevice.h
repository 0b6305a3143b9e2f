#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// Where sound goes. Volumes are 0..1 (clamped). The listener (master) volume multiplies
// every sound except those played with `ignoreListenerVolume`, and applies at once to
// sounds already playing. Main thread only. A clip passed in may be destroyed right
// after the call: backends keep their own copy of what they play.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual void PlayOneShot(const AudioClip& clip, float volume, bool ignoreListenerVolume = false) = 0;
  // Replaces the music playing, if any.
  virtual void PlayMusic(const AudioClip& clip, bool loop, float volume, bool ignoreListenerVolume = false) = 0;
  virtual void SetMusicVolume(float volume) = 0;
  virtual void StopMusic() = 0;
  [[nodiscard]] virtual bool IsMusicPlaying() const = 0;
  [[nodiscard]] virtual float MusicVolume() const = 0;

  virtual void SetListenerVolume(float volume) = 0;
  [[nodiscard]] virtual float ListenerVolume() const = 0;

  // "silent" or "sdl_mixer".
  [[nodiscard]] virtual std::string BackendName() const = 0;
};

struct AudioDeviceOptions {
  // An SDL audio driver to use ("pulseaudio", "alsa", "dummy"...); empty for SDL's choice.
  std::string driver;
  // One-shot sounds that can overlap; one more voice is kept for music.
  int voices = 16;
};

// Opens the SDL2_mixer backend; when there is no audio device it logs one line and
// returns the silent backend, so the game goes on without sound.
[[nodiscard]] std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioDeviceOptions& options = {});

}  // namespace engine
