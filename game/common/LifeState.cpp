/*
 * Holds the player's lives, refill timer and exit time in memory and mirrors them in the
 * preference store. StartUp picks stored values or a full set of lives; a new player or a cloud
 * save then sets LifeInitialized and writes through PersistLifeInfo, the one place that stores the
 * three values. That method compares with the old stored values first, because only a real change
 * moves the save stamp forward. Signing out resets memory and store together.
 */
#include "game/common/LifeState.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/storage/StorageError.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/common/LocalDateTimeText.h"

namespace game {
namespace {

// Host-channel keys that belong to the signed-in account.
constexpr std::string_view kAccountKeys[] = {
    "orsdk.direct.wallet.savedAt",  "orsdk.direct.inventory.savedAt",      "orsdk.direct.life.savedAt",
    "orsdk.direct.baselineEpoch",   "orsdk.direct.processedTransactions", "orsdk.direct.processedRedeems",
    "orsdk.direct.facts",
};

// The whole text has to be one 64-bit number: "1700" gives 1700, while an empty text, "17x" or an
// overflowing number gives 0, which counts as the oldest stamp.
std::int64_t ParseStamp(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

std::int64_t NowUnixMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(engine::WallClock::Now().time_since_epoch()).count();
}

std::string LifeSummary(const LifeState& state) {
  char text[96];
  std::snprintf(text, sizeof text, "life=%d/%d timer=%.1f", state.life, state.maxLife, static_cast<double>(state.timer));
  return text;
}

}  // namespace

void LifeState::StartUp() {
  // Must run before ReloadFromPrefs, since it may delete a placeholder record that would otherwise
  // be loaded as zero lives.
  LifeInitialized = LoadLifeInitializedFromPrefs();
  if (LifeInitialized) {
    ReloadFromPrefs();
    return;
  }
  life = maxLife;
  timer = 0.0f;
  exitDateTime = LocalDateTimeText::Now();
}

bool LifeState::LoadLifeInitializedFromPrefs() {
  if (!preferences_.HasKey(stringLife)) return false;
  const int storedLife = preferences_.GetInt(stringLife, 0);
  const float storedTimer = preferences_.GetFloat(stringTimer, 0.0f);
  // Zero lives with a running timer is a real state, a player waiting for a refill; only zero
  // lives without a countdown is a placeholder.
  if (storedLife > 0 || storedTimer > 0.0f) return true;
  engine::log::Warning(kPlaceholderWarning);
  preferences_.DeleteKey(stringLife);
  preferences_.DeleteKey(stringTimer);
  preferences_.DeleteKey(exit_date_time);
  FlushPreferences();
  return false;
}

void LifeState::ReloadFromPrefs() {
  life = preferences_.GetInt(stringLife, maxLife);
  timer = preferences_.GetFloat(stringTimer, 0.0f);
  exitDateTime = preferences_.GetString(exit_date_time, LocalDateTimeText::kMissingExitTime);
}

void LifeState::SaveLifeInfo() {
  // Before initialization, a state with no lives and no countdown is not stored, so it cannot
  // become a placeholder record.
  if (!LifeInitialized && !HasMeaningfulLifeStatus()) return;
  PersistLifeInfo();
  GoogleSdkRuntime::MarkCloudSaveDirty("life_changed");
}

void LifeState::PersistLifeInfo() {
  // During a cloud projection the stamp and exit time are left alone, so values from a cloud save
  // are stored as they came.
  if (!GoogleSdkRuntime::IsCloudProjection()) {
    // Has to be read before the writes below replace the old values; HasKey tells a missing value
    // from a stored 0.
    const bool unchanged = preferences_.HasKey(stringLife) && preferences_.GetInt(stringLife, 0) == life &&
                           preferences_.HasKey(stringTimer) && preferences_.GetFloat(stringTimer, 0.0f) == timer;
    if (!unchanged) {
      const std::int64_t stored = ParseStamp(preferences_.GetString(lifeSavedAtKey, "0"));
      if (stored == std::numeric_limits<std::int64_t>::max()) {
        // It cannot move forward; keep it rather than wrap around into the past.
        engine::log::Warning("[Life] orsdk.direct.life.savedAt is at the largest 64-bit value and is kept as it is");
      } else {
        // Rises even when the clock was set back: with 5000 stored and a clock at 4000, the new
        // stamp is 5001.
        preferences_.SetString(lifeSavedAtKey, std::to_string(std::max(NowUnixMilliseconds(), stored + 1)));
      }
    }
    exitDateTime = LocalDateTimeText::Now();
  }
  preferences_.SetFloat(stringTimer, timer);
  preferences_.SetInt(stringLife, life);
  preferences_.SetString(exit_date_time, exitDateTime);
  FlushPreferences();
}

void LifeState::InitializeLifeForNewPlayer() {
  if (LifeInitialized) return;
  if (life <= 0) life = maxLife;
  if (timer < 0.0f) timer = 0.0f;
  if (exitDateTime.empty()) exitDateTime = LocalDateTimeText::Now();
  LifeInitialized = true;
  PersistLifeInfo();
  engine::log::Info("[Life] 确认云端无存档（新号），体力初始化完成: " + LifeSummary(*this));
}

void LifeState::ApplyLifeFromCloud(int newLife, float newTimer, std::string_view newExitDateTime) {
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
  // With maxLife 5, 9 becomes 5 and -2 becomes 0.
  life = std::clamp(newLife, 0, std::max(maxLife, 0));
  timer = newTimer > 0.0f ? newTimer : 0.0f;
  exitDateTime = newExitDateTime.empty() ? LocalDateTimeText::Now() : std::string(newExitDateTime);
  LifeInitialized = true;
  PersistLifeInfo();
  engine::log::Info("[Life] 已按云存档回写体力: " + LifeSummary(*this));
}

void LifeState::ClearDirectAccount() {
  // Memory is reset as well as the store, or the next save would write the previous account's
  // lives back.
  life = maxLife;
  timer = 0.0f;
  exitDateTime.clear();
  LifeInitialized = false;
  preferences_.DeleteKey(stringLife);
  preferences_.DeleteKey(stringTimer);
  preferences_.DeleteKey(exit_date_time);
  for (std::string_view key : kAccountKeys) preferences_.DeleteKey(key);
  FlushPreferences();
}

float LifeState::OneLifeRecoveryTime() const {
  // With the default tunables this is 0 * 3600 + 30 * 60 + 0 = 1800 seconds.
  return static_cast<float>(lifeRecoveryHour * 3600 + lifeRecoveryMinute * 60 + lifeRecoverySecond);
}

void LifeState::FlushPreferences() {
  // The values stay in the store either way and go out with its next flush; a failure
  // here must not stop play, but it must be visible.
  try {
    preferences_.Save();
  } catch (const engine::StorageError& error) {
    engine::log::Error(std::string("[Life] cannot write the preference store: ") + error.what());
  }
}

}  // namespace game
