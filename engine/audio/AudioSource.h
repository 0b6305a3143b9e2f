#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

// Plays a clip through the AudioSystem's device. A looping source is music: the device
// has one music voice, so playing a looping source takes it over from any other. A
// source that does not loop plays its clip as a one-shot.
//
// `volume` is 0..1 (clamped); changing it applies at once to the music this source
// plays, so a fade is a tween of SetVolume. With `ignoreListenerVolume` the listener's
// master volume does not touch it. Disabling or destroying the source stops its music.
// Clips are shared with whoever loaded them.
class AudioSource final : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  // Plays each time the source becomes enabled on an active object.
  bool playOnAwake = false;
  bool ignoreListenerVolume = false;
  bool mute = false;

  [[nodiscard]] float volume() const noexcept { return volume_; }
  void SetVolume(float volume);

  void Play();
  void Stop();
  // Plays `oneShot` once at volume × volumeScale, beside whatever this source plays.
  void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
  // Music: until stopped or taken over. One-shot: until its clip's length has passed
  // on unscaled time.
  [[nodiscard]] bool isPlaying() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  [[nodiscard]] float EffectiveVolume(float scale = 1.0f) const;
  [[nodiscard]] bool OwnsMusic() const;

  float volume_ = 1.0f;
  double oneShotEnds_ = -1.0;
};

}  // namespace engine
