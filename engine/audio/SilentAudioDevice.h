#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// One sound asked of a SilentAudioDevice.
struct PlayedSound {
  std::string clip;
  // As requested, and as it would be heard after the listener volume.
  float volume = 0.0f;
  float audibleVolume = 0.0f;
  bool music = false;
  bool loop = false;
  // From the device's clock, seconds.
  double time = 0.0;
};

// Plays nothing and records every request, so that tests can assert which cues sounded
// and tools can run without a sound card.
class SilentAudioDevice final : public AudioDevice {
 public:
  // `clock` gives the time stamped on each record (the game's clock); none stamps 0.
  explicit SilentAudioDevice(std::function<double()> clock = {});

  void PlayOneShot(const AudioClip& clip, float volume, bool ignoreListenerVolume = false) override;
  void PlayMusic(const AudioClip& clip, bool loop, float volume, bool ignoreListenerVolume = false) override;
  void SetMusicVolume(float volume) override;
  void StopMusic() override;
  [[nodiscard]] bool IsMusicPlaying() const override { return musicPlaying_; }
  [[nodiscard]] float MusicVolume() const override { return musicVolume_; }
  void SetListenerVolume(float volume) override;
  [[nodiscard]] float ListenerVolume() const override { return listenerVolume_; }
  [[nodiscard]] std::string BackendName() const override { return "silent"; }

  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
  [[nodiscard]] const std::vector<PlayedSound>& Played() const noexcept { return played_; }
  // Names of the one-shot clips played, in order.
  [[nodiscard]] std::vector<std::string> OneShotNames() const;
  [[nodiscard]] const std::string& MusicClip() const noexcept { return musicClip_; }
  void ClearRecord() { played_.clear(); }

 private:
  double Now() const { return clock_ ? clock_() : 0.0; }

  std::function<double()> clock_;
  std::vector<PlayedSound> played_;
  std::string musicClip_;
  bool musicPlaying_ = false;
  bool musicLoops_ = false;
  float musicVolume_ = 1.0f;
  float listenerVolume_ = 1.0f;
};

}  // namespace engine
