#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace game {

// The one-shot sound cues of the board and the pieces. Until the audio clips and the
// throttling arrive, a cue is recorded by its method name, so that the rules that ask
// for a sound can be checked headlessly. Main thread only.
class SFXManager {
 public:
  [[nodiscard]] static SFXManager& instance();

  // Plays one clip once; `clip` names the cue.
  void PlaySingleSound(std::string_view clip);

  void SwapAudio() { PlaySingleSound("SwapAudio"); }
  void DropAudio() { PlaySingleSound("DropAudio"); }
  void CookieCrushAudio() { PlaySingleSound("CookieCrushAudio"); }
  void GingerbreadExplodeAudio() { PlaySingleSound("GingerbreadExplodeAudio"); }
  void RockCandyExplodeAudio() { PlaySingleSound("RockCandyExplodeAudio"); }
  void MarshmallowExplodeAudio() { PlaySingleSound("MarshmallowExplodeAudio"); }
  void ChocolateExplodeAudio() { PlaySingleSound("ChocolateExplodeAudio"); }
  void CollectibleExplodeAudio() { PlaySingleSound("CollectibleExplodeAudio"); }
  void RainbowExplodeAudio() { PlaySingleSound("RainbowExplodeAudio"); }
  void BombExplodeAudio() { PlaySingleSound("BombExplodeAudio"); }
  void ColRowBreakerExplodeAudio() { PlaySingleSound("ColRowBreakerExplodeAudio"); }
  void BombBreakerAudio() { PlaySingleSound("BombBreakerAudio"); }
  void ColRowBreakerAudio() { PlaySingleSound("ColRowBreakerAudio"); }
  void RainbowAudio() { PlaySingleSound("RainbowAudio"); }
  void WaffleExplodeAudio() { PlaySingleSound("WaffleExplodeAudio"); }
  void CageExplodeAudio() { PlaySingleSound("CageExplodeAudio"); }
  void PopupWinAudio() { PlaySingleSound("PopupWinAudio"); }
  void PopupLoseAudio() { PlaySingleSound("PopupLoseAudio"); }
  void PopupCompletedAudio() { PlaySingleSound("PopupCompletedAudio"); }
  void PopupNoMatchesAudio() { PlaySingleSound("PopupNoMatchesAudio"); }
  void CollectTargetAudio() { PlaySingleSound("CollectTargetAudio"); }
  void amazingAudio() { PlaySingleSound("amazingAudio"); }
  void exellentAudio() { PlaySingleSound("exellentAudio"); }
  void greatAudio() { PlaySingleSound("greatAudio"); }

  // The most recent cues, oldest first (at most kRecordLimit of them).
  [[nodiscard]] const std::deque<std::string>& playedCues() const noexcept { return played_; }
  [[nodiscard]] int CountPlayed(std::string_view clip) const;
  void ClearPlayed() { played_.clear(); }

  static constexpr std::size_t kRecordLimit = 4096;

 private:
  SFXManager() = default;
  std::deque<std::string> played_;
};

}  // namespace game
