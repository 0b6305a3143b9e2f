#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace game {

// The game's sounds, synthesised by our own code because the game ships no recorded
// audio: one clip per effect cue, named by the SFXManager clip field it fills
// ("itemCrush", "Win", ...), and the looping background track "music". Every clip is
// mono, free of DC, and peaks well under full scale (the board's cues lowest, since a
// cascade mixes several over the music). A cue starts and ends at silence; the music's
// last sample leads into its first as smoothly as any two neighbours.
//
// The cues are synthesised when the bank is built, the music (a larger job) on its first
// request, so that code that only plays cues never pays for it. Shared read-only;
// main thread only.
class SoundBank {
 public:
  [[nodiscard]] static const SoundBank& Shared();

  // The clip named `name`; throws std::out_of_range naming it when there is none.
  [[nodiscard]] std::shared_ptr<const engine::AudioClip> Clip(std::string_view name) const;
  // The background track, synthesised on the first call.
  [[nodiscard]] const std::shared_ptr<const engine::AudioClip>& Music() const;
  [[nodiscard]] std::vector<std::string> ClipNames() const;

  // Builds a fresh bank of cues (what Shared does once); for benchmarks and tools.
  [[nodiscard]] static std::unique_ptr<SoundBank> Build();
  // Synthesises the background track afresh; sixteen seconds, looped by its player.
  [[nodiscard]] static std::shared_ptr<const engine::AudioClip> SynthesiseMusic();

 private:
  SoundBank() = default;

  std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>> clips_;
  mutable std::shared_ptr<const engine::AudioClip> music_;
};

}  // namespace game
