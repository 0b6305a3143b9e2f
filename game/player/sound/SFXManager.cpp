/*
 * Turns cue names into one-shot sounds. A constant table ties each cue's method name to its clip
 * field and, for some, a busy flag; the constructor uses it to load the clips, the lookup by name
 * to find a cue, and ReleaseThrottles to reach the flags. Every request is recorded as asked
 * first, then may be dropped by its throttle, by a null clip or by the sound switch, and only what
 * passes all of them is played and recorded as sounded.
 */
#include "game/player/sound/SFXManager.h"

#include <algorithm>
#include <array>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "game/common/Configuration.h"
#include "game/player/sound/SoundBank.h"
#include "game/player/sound/SoundSettings.h"

namespace game {
namespace {

// One cue, with member pointers in place of object pointers so that the table can be constexpr and
// be applied to the manager through this->*.
struct CueEntry {
  std::string_view method;
  std::string_view clipField;
  SFXManager::Clip SFXManager::*clip;
  CueThrottle SFXManager::*busy;  // null for cues that are never throttled
};

using M = SFXManager;
// The size must match the rows: an unfilled entry would hold a null member pointer, which the
// constructor dereferences. The clip and flag in a row must also agree with the method of that
// name in the header, or asking by name and calling the method would behave differently.
constexpr std::array<CueEntry, 39> kCues{{
    {"SwapAudio", "tap", &M::tap, nullptr},
    {"SwapBackAudio", "tapBck", &M::tapBck, nullptr},
    {"CookieCrushAudio", "itemCrush", &M::itemCrush, &M::playingCookieCrush},
    {"BombBreakerAudio", "bomb", &M::bomb, &M::playingBomb},
    {"BombExplodeAudio", "bombExplode", &M::bombExplode, &M::playingBombExplode},
    {"ColRowBreakerAudio", "colRowBreaker", &M::colRowBreaker, &M::playingColRowBreaker},
    {"ColRowBreakerExplodeAudio", "colRowBreakerExplode", &M::colRowBreakerExplode, &M::playingColRowBreakerExplode},
    {"RainbowAudio", "rainbow", &M::rainbow, &M::playingRainbow},
    {"RainbowExplodeAudio", "rainbowExplode", &M::rainbowExplode, &M::playingRainbowExplode},
    {"DropAudio", "drop", &M::drop, &M::playingDrop},
    {"WaffleExplodeAudio", "waffleExplode", &M::waffleExplode, &M::playingWaffleExplode},
    {"CollectTargetAudio", "collectTarget", &M::collectTarget, nullptr},
    {"CageExplodeAudio", "cageExplode", &M::cageExplode, &M::playingCageExplode},
    {"GingerbreadExplodeAudio", "gingerbreadExplode", &M::gingerbreadExplode, nullptr},
    {"GingerbreadAudio", "gingerbread", &M::gingerbread, nullptr},
    {"MarshmallowExplodeAudio", "marshmallowExplode", &M::marshmallowExplode, &M::playingMarshmallowExplode},
    {"ChocolateExplodeAudio", "chocolateExplode", &M::chocolateExplode, &M::playingChocolateExplode},
    {"CollectibleExplodeAudio", "collectibleExplode", &M::collectibleExplode, nullptr},
    {"RockCandyExplodeAudio", "rockCandyExplode", &M::rockCandyExplode, &M::playingRockCandyExplode},
    {"ButtonClickAudio", "Click", &M::Click, nullptr},
    {"PopupTargetAudio", "Target", &M::Target, nullptr},
    {"PopupCompletedAudio", "completed", &M::completed, nullptr},
    {"PopupWinAudio", "Win", &M::Win, nullptr},
    {"PopupLoseAudio", "Lose", &M::Lose, nullptr},
    {"CoinPayAudio", "coinPay", &M::coinPay, nullptr},
    {"CoinAddAudio", "coinAdd", &M::coinAdd, nullptr},
    {"PopupLevelSkippedAudio", "UIPopupLevelSkipped", &M::UIPopupLevelSkipped, nullptr},
    {"PopupNoMatchesAudio", "NoMatch", &M::NoMatch, nullptr},
    {"SingleBoosterAudio", "singleBooster", &M::singleBooster, nullptr},
    {"RowBoosterAudio", "rowBooster", &M::rowBooster, nullptr},
    {"ColumnBoosterAudio", "columnBooster", &M::columnBooster, nullptr},
    {"RainbowBoosterAudio", "rainbowBooster", &M::rainbowBooster, nullptr},
    {"OvenBoosterAudio", "ovenBooster", &M::ovenBooster, nullptr},
    {"amazingAudio", "amazing", &M::amazing, nullptr},
    {"exellentAudio", "exellent", &M::exellent, nullptr},
    {"greatAudio", "great", &M::great, nullptr},
    {"Star1Audio", "star1", &M::star1, nullptr},
    {"Star2Audio", "star2", &M::star2, nullptr},
    {"Star3Audio", "star3", &M::star3, nullptr},
}};

void Push(std::deque<std::string>& record, std::string_view name) {
  // Makes room before adding, so a record never exceeds the limit and the oldest names go first;
  // counts cover only what is still held.
  if (record.size() >= SFXManager::kRecordLimit) record.pop_front();
  record.emplace_back(name);
}

int Count(const std::deque<std::string>& record, std::string_view name) {
  return static_cast<int>(std::count(record.begin(), record.end(), name));
}

// Before the runtime exists there is no player store to read (and tools must not
// create one just to play a tick), so the switch reads as its default, on.
bool SoundSwitchOn() {
  return Configuration::instance == nullptr || SoundSettings::IsOn(SoundSettings::sound_on);
}

}  // namespace

bool CueThrottle::IsSet() const noexcept {
  const double now = engine::Time::time();
  // The window is half-open: set at 10.0 for 0.5 seconds, it reads set from 10.0 up to but not
  // including 10.5. Cleared, both ends are -1, an empty window that no time falls into.
  return now >= setAt_ && now < releaseAt_;
}

void CueThrottle::Set(float seconds) noexcept {
  setAt_ = engine::Time::time();
  releaseAt_ = setAt_ + seconds;
}

SFXManager::SFXManager() {
  const SoundBank& bank = SoundBank::Shared();
  // Clip throws std::out_of_range for a name the bank lacks, so a wrong clipField fails on the
  // first use of the manager, not when its cue is played.
  for (const CueEntry& entry : kCues) this->*entry.clip = bank.Clip(entry.clipField);
}

SFXManager& SFXManager::instance() {
  static SFXManager manager;
  return manager;
}

void SFXManager::PlaySingleSound(const engine::AudioClip& clip) {
  // Checked before the record, so sounded_ holds no clip that the switch silenced.
  if (!SoundSwitchOn()) return;
  engine::AudioSystem::PlayOneShot(clip);
  Push(sounded_, clip.Name());
}

void SFXManager::PlaySingleSound(std::string_view cue) {
  const auto found = std::find_if(kCues.begin(), kCues.end(), [cue](const CueEntry& entry) {
    // Either name leads to the same clip and flag, so "drop" and "DropAudio" share one throttle.
    // The record keeps the name as given, so CountPlayed counts the two apart.
    return entry.method == cue || entry.clipField == cue;
  });
  if (found == kCues.end()) {
    RecordAsked(cue);
    engine::log::Warning("SFXManager: no sound cue named '" + std::string(cue) + "'");
    return;
  }
  if (found->busy != nullptr) ThrottledCue(cue, this->*found->busy, this->*found->clip);
  else Cue(cue, this->*found->clip);
}

void SFXManager::Cue(std::string_view cue, const Clip& clip) {
  RecordAsked(cue);
  if (clip) PlaySingleSound(*clip);
}

void SFXManager::ThrottledCue(std::string_view cue, CueThrottle& busy, const Clip& clip) {
  RecordAsked(cue);
  if (busy) return;
  // Set only when the cue gets through, so dropped requests do not lengthen the window. With a
  // delay of 0.3, requests at 1.0, 1.1 and 1.35 seconds play, drop and play, and all three are
  // recorded as asked.
  busy.Set(delay);
  if (clip) PlaySingleSound(*clip);
}

void SFXManager::RecordAsked(std::string_view cue) { Push(asked_, cue); }

int SFXManager::CountPlayed(std::string_view cue) const { return Count(asked_, cue); }

int SFXManager::CountSounded(std::string_view clip) const { return Count(sounded_, clip); }

void SFXManager::ClearPlayed() {
  asked_.clear();
  sounded_.clear();
}

void SFXManager::ReleaseThrottles() noexcept {
  // Finds the flags through the table, so a new throttled cue needs its flag in a row there to be
  // released.
  for (const CueEntry& entry : kCues) {
    if (entry.busy != nullptr) (this->*entry.busy).Clear();
  }
}

}  // namespace game
