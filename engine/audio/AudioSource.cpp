/*
 * Turns a component's settings into calls on the shared audio device. A looping clip takes the
 * music voice and registers this source as its owner; any other clip goes out as a one-shot,
 * tracked only by its expected end time. Disabling and destroying both end in Stop, which is
 * harmless to repeat.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace engine {

float AudioSource::EffectiveVolume(float scale) const { return mute ? 0.0f : std::clamp(volume_ * scale, 0.0f, 1.0f); }

bool AudioSource::OwnsMusic() const {
  return AudioSystem::musicOwner() == this && AudioSystem::Device().IsMusicPlaying();
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  // Only the owner may do this, or a fade here would change another source's music.
  if (OwnsMusic()) AudioSystem::Device().SetMusicVolume(EffectiveVolume());
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  if (!clip) {
    log::Warning("AudioSource on '" + name() + "' has no clip to play");
    return;
  }
  AudioDevice& device = AudioSystem::Device();
  if (loop) {
    device.PlayMusic(*clip, true, EffectiveVolume(), ignoreListenerVolume);
    AudioSystem::SetMusicOwner(this);
    return;
  }
  device.PlayOneShot(*clip, EffectiveVolume(), ignoreListenerVolume);
  oneShotEnds_ = Time::unscaledTime() + clip->DurationSeconds();
}

void AudioSource::Stop() {
  if (AudioSystem::musicOwner() == this) {
    AudioSystem::Device().StopMusic();
    AudioSystem::SetMusicOwner(nullptr);
  }
  // The device interface has no call to halt a one-shot, so this only forgets its end time;
  // isPlaying then returns false.
  oneShotEnds_ = -1.0;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) return;
  AudioSystem::Device().PlayOneShot(oneShot, EffectiveVolume(volumeScale), ignoreListenerVolume);
}

bool AudioSource::isPlaying() const {
  if (OwnsMusic()) return true;
  return oneShotEnds_ >= 0.0 && Time::unscaledTime() < oneShotEnds_;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
