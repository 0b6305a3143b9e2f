#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace game {

// The game's sounds, synthesised at start-up because the game ships no recorded audio:
// one clip per effect cue, named by the SFXManager clip field it fills ("itemCrush",
// "Win", ...), and the looping background track "music". Every clip is mono, peaks at
// kPeakLevel of full scale and starts and ends at silence, so cues never click or clip.
// Built once per process on first use and shared read-only; main thread only.
class SoundBank {
 public:
  // Peak level of every clip, as a fraction of full scale (about -3 dBFS).
  static constexpr float kPeakLevel = 0.7f;

  [[nodiscard]] static const SoundBank& Shared();

  // The clip named `name`; throws std::out_of_range naming it when there is none.
  [[nodiscard]] std::shared_ptr<const engine::AudioClip> Clip(std::string_view name) const;
  [[nodiscard]] const std::shared_ptr<const engine::AudioClip>& Music() const noexcept { return music_; }
  [[nodiscard]] std::vector<std::string> ClipNames() const;

  // Builds a fresh bank (what Shared does once); for benchmarks.
  [[nodiscard]] static std::unique_ptr<SoundBank> Build();

 private:
  SoundBank() = default;

  std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>> clips_;
  std::shared_ptr<const engine::AudioClip> music_;
};

}  // namespace game
