#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/Preferences.h"

namespace game {

// The player's lives: the live values, the refill tunables and their storage in the
// preference store (apart from the save file). This is the life part of Configuration;
// Configuration owns one and forwards its life members to it. Main thread only.
class LifeState {
 public:
  // Preference keys (Configuration's statics).
  static constexpr std::string_view stringLife = "string_life";
  static constexpr std::string_view stringTimer = "string_timer";
  static constexpr std::string_view exit_date_time = "string_exit_date_time";
  static constexpr std::string_view lifeSavedAtKey = "orsdk.direct.life.savedAt";

  static constexpr std::string_view kPlaceholderWarning =
      "[Life] 检测到未初始化的占位体力存档（life<=0 且 timer<=0），已清除并按未初始化处理。";

  explicit LifeState(engine::Preferences& preferences) : preferences_(preferences) {}
  LifeState(const LifeState&) = delete;
  LifeState& operator=(const LifeState&) = delete;

  std::int32_t life = 0;
  float timer = 0.0f;        // seconds until the next life; 0 when no countdown runs
  std::string exitDateTime;  // LocalDateTimeText form of the last life save
  // Tunables: five lives, one every 30 minutes, 20 coins per missing life.
  std::int32_t maxLife = 5;
  std::int32_t lifeRecoveryHour = 0;
  std::int32_t lifeRecoveryMinute = 30;
  std::int32_t lifeRecoverySecond = 0;
  std::int32_t recoveryCostPerLife = 20;
  bool LifeInitialized = false;

  // The life part of Configuration's start-up.
  void StartUp();
  [[nodiscard]] bool LoadLifeInitializedFromPrefs();
  // life, timer and exitDateTime from the store, with their defaults.
  void ReloadFromPrefs();

  void SaveLifeInfo();
  [[nodiscard]] bool HasMeaningfulLifeStatus() const { return life > 0 || timer > 0.0f; }
  void PersistLifeInfo();
  void InitializeLifeForNewPlayer();
  void ApplyLifeFromCloud(int newLife, float newTimer, std::string_view newExitDateTime);
  void ClearDirectAccount();

  // Seconds to earn one life.
  [[nodiscard]] float OneLifeRecoveryTime() const;

  [[nodiscard]] engine::Preferences& Store() noexcept { return preferences_; }

 private:
  void FlushPreferences();

  engine::Preferences& preferences_;
};

}  // namespace game
