/*
 * Turns each play request into a PlayedSound record and keeps just enough state to answer
 * questions about music and volume. Requested volumes are clamped to 0..1 before they are stored
 * or multiplied. The listener volume is folded in when a record is made, so changing it later
 * leaves earlier records as they were.
 */
#include "engine/audio/SilentAudioDevice.h"

#include <algorithm>

namespace engine {

SilentAudioDevice::SilentAudioDevice(std::function<double()> clock) : clock_(std::move(clock)) {}

void SilentAudioDevice::PlayOneShot(const AudioClip& clip, float volume, bool ignoreListenerVolume) {
  const float clamped = std::clamp(volume, 0.0f, 1.0f);
  // At listener volume 0.5, a request of 0.8 is audible at 0.4, or at 0.8 when the listener is
  // ignored.
  played_.push_back({clip.Name(), clamped, ignoreListenerVolume ? clamped : clamped * listenerVolume_, false, false,
                     Now()});
}

void SilentAudioDevice::PlayMusic(const AudioClip& clip, bool loop, float volume, bool ignoreListenerVolume) {
  musicClip_ = clip.Name();
  musicPlaying_ = true;
  musicLoops_ = loop;
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  played_.push_back({clip.Name(), musicVolume_, ignoreListenerVolume ? musicVolume_ : musicVolume_ * listenerVolume_,
                     true, loop, Now()});
}

void SilentAudioDevice::SetMusicVolume(float volume) { musicVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void SilentAudioDevice::StopMusic() { musicPlaying_ = false; }

void SilentAudioDevice::SetListenerVolume(float volume) { listenerVolume_ = std::clamp(volume, 0.0f, 1.0f); }

std::vector<std::string> SilentAudioDevice::OneShotNames() const {
  std::vector<std::string> names;
  for (const PlayedSound& sound : played_) {
    if (!sound.music) names.push_back(sound.clip);
  }
  return names;
}

}  // namespace engine
