#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace game {

// A throttled cue's busy flag: set when the cue is asked for, it reads set until
// `seconds` of game time (scaled, as a routine's wait counts it) have passed, then
// clears by itself. A clock that goes back (a new Engine) clears it too.
class CueThrottle {
 public:
  [[nodiscard]] bool IsSet() const noexcept;
  explicit operator bool() const noexcept { return IsSet(); }
  void Set(float seconds) noexcept;
  void Clear() noexcept { releaseAt_ = setAt_ = -1.0; }

 private:
  double setAt_ = -1.0;
  double releaseAt_ = -1.0;
};

// The one-shot effects player, one for the whole run (it survives every scene change).
// The board, the boosters and the dialogs ask for cues by method; each plays its clip
// from the SoundBank once, only while the stored "sound_on" switch is 1, read on every
// call. Thirteen board cues are throttled: each sounds at most once per `delay`
// seconds however often it is asked for, and a request inside the busy window is
// dropped, not queued. The flags cycle whether or not the sound switch is on.
//
// It keeps two records for tools and tests: the cues asked for (by the name they were
// asked by) and the clips that actually sounded (by clip name). Main thread only.
class SFXManager {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;

  [[nodiscard]] static SFXManager& instance();
  SFXManager(const SFXManager&) = delete;
  SFXManager& operator=(const SFXManager&) = delete;

  // Plays `clip` once through the listener volume when "sound_on" is 1 at this moment.
  void PlaySingleSound(const engine::AudioClip& clip);
  // Asks for a cue by its method name ("DropAudio") or by its clip field ("Target"),
  // throttled like the method; an unknown name is recorded as asked, logged and silent.
  void PlaySingleSound(std::string_view cue);

  void SwapAudio() { Cue("SwapAudio", tap); }
  void SwapBackAudio() { Cue("SwapBackAudio", tapBck); }
  void CookieCrushAudio() { ThrottledCue("CookieCrushAudio", playingCookieCrush, itemCrush); }
  void BombBreakerAudio() { ThrottledCue("BombBreakerAudio", playingBomb, bomb); }
  void BombExplodeAudio() { ThrottledCue("BombExplodeAudio", playingBombExplode, bombExplode); }
  void ColRowBreakerAudio() { ThrottledCue("ColRowBreakerAudio", playingColRowBreaker, colRowBreaker); }
  void ColRowBreakerExplodeAudio() {
    ThrottledCue("ColRowBreakerExplodeAudio", playingColRowBreakerExplode, colRowBreakerExplode);
  }
  void RainbowAudio() { ThrottledCue("RainbowAudio", playingRainbow, rainbow); }
  void RainbowExplodeAudio() { ThrottledCue("RainbowExplodeAudio", playingRainbowExplode, rainbowExplode); }
  void DropAudio() { ThrottledCue("DropAudio", playingDrop, drop); }
  void WaffleExplodeAudio() { ThrottledCue("WaffleExplodeAudio", playingWaffleExplode, waffleExplode); }
  void CollectTargetAudio() { Cue("CollectTargetAudio", collectTarget); }
  void CageExplodeAudio() { ThrottledCue("CageExplodeAudio", playingCageExplode, cageExplode); }
  void GingerbreadExplodeAudio() { Cue("GingerbreadExplodeAudio", gingerbreadExplode); }
  void GingerbreadAudio() { Cue("GingerbreadAudio", gingerbread); }
  void MarshmallowExplodeAudio() {
    ThrottledCue("MarshmallowExplodeAudio", playingMarshmallowExplode, marshmallowExplode);
  }
  void ChocolateExplodeAudio() { ThrottledCue("ChocolateExplodeAudio", playingChocolateExplode, chocolateExplode); }
  void CollectibleExplodeAudio() { Cue("CollectibleExplodeAudio", collectibleExplode); }
  void RockCandyExplodeAudio() { ThrottledCue("RockCandyExplodeAudio", playingRockCandyExplode, rockCandyExplode); }
  void ButtonClickAudio() { Cue("ButtonClickAudio", Click); }
  void PopupTargetAudio() { Cue("PopupTargetAudio", Target); }
  void PopupCompletedAudio() { Cue("PopupCompletedAudio", completed); }
  void PopupWinAudio() { Cue("PopupWinAudio", Win); }
  void PopupLoseAudio() { Cue("PopupLoseAudio", Lose); }
  void CoinPayAudio() { Cue("CoinPayAudio", coinPay); }
  void CoinAddAudio() { Cue("CoinAddAudio", coinAdd); }
  void PopupLevelSkippedAudio() { Cue("PopupLevelSkippedAudio", UIPopupLevelSkipped); }
  void PopupNoMatchesAudio() { Cue("PopupNoMatchesAudio", NoMatch); }
  void SingleBoosterAudio() { Cue("SingleBoosterAudio", singleBooster); }
  void RowBoosterAudio() { Cue("RowBoosterAudio", rowBooster); }
  void ColumnBoosterAudio() { Cue("ColumnBoosterAudio", columnBooster); }
  void RainbowBoosterAudio() { Cue("RainbowBoosterAudio", rainbowBooster); }
  void OvenBoosterAudio() { Cue("OvenBoosterAudio", ovenBooster); }
  void amazingAudio() { Cue("amazingAudio", amazing); }
  void exellentAudio() { Cue("exellentAudio", exellent); }
  void greatAudio() { Cue("greatAudio", great); }
  void Star1Audio() { Cue("Star1Audio", star1); }
  void Star2Audio() { Cue("Star2Audio", star2); }
  void Star3Audio() { Cue("Star3Audio", star3); }

  // The cues asked for, oldest first, by the name they were asked by (at most
  // kRecordLimit of them).
  [[nodiscard]] const std::deque<std::string>& playedCues() const noexcept { return asked_; }
  [[nodiscard]] int CountPlayed(std::string_view cue) const;
  // The clips that sounded, oldest first, by clip name ("itemCrush").
  [[nodiscard]] const std::deque<std::string>& soundedClips() const noexcept { return sounded_; }
  [[nodiscard]] int CountSounded(std::string_view clip) const;
  // Forgets both records.
  void ClearPlayed();
  // Clears every busy flag at once, as a fresh run starts.
  void ReleaseThrottles() noexcept;

  static constexpr std::size_t kRecordLimit = 4096;

  // Seconds a throttled cue stays busy after it was asked for.
  float delay = 0.3f;

  CueThrottle playingCookieCrush;
  CueThrottle playingBomb;
  CueThrottle playingBombExplode;
  CueThrottle playingColRowBreaker;
  CueThrottle playingColRowBreakerExplode;
  CueThrottle playingRainbow;
  CueThrottle playingRainbowExplode;
  CueThrottle playingDrop;
  CueThrottle playingWaffleExplode;
  CueThrottle playingCageExplode;
  CueThrottle playingMarshmallowExplode;
  CueThrottle playingChocolateExplode;
  CueThrottle playingRockCandyExplode;

  Clip tap, tapBck, itemCrush, bomb, bombExplode, colRowBreaker, colRowBreakerExplode, rainbow, rainbowExplode;
  Clip drop, waffleExplode, collectTarget, cageExplode, gingerbreadExplode, gingerbread, marshmallowExplode;
  Clip chocolateExplode, collectibleExplode, rockCandyExplode, Click, Target, completed, Win, Lose, coinPay;
  Clip coinAdd, UIPopupLevelSkipped, NoMatch, singleBooster, rowBooster, columnBooster, rainbowBooster;
  Clip ovenBooster, amazing, exellent, great, star1, star2, star3;

 private:
  SFXManager();

  void Cue(std::string_view cue, const Clip& clip);
  void ThrottledCue(std::string_view cue, CueThrottle& busy, const Clip& clip);
  void RecordAsked(std::string_view cue);

  std::deque<std::string> asked_;
  std::deque<std::string> sounded_;
};

}  // namespace game
