/*
 * Fixture for the life tests: it builds a LifeState over a preference file in the test's folder
 * and helps to write an earlier session's record or read back what was saved.
 */
#pragma once

#include <memory>

#include "engine/storage/Preferences.h"
#include "game/player/lives/LifeCountdown.h"
#include "game/common/LifeState.h"
#include "game/common/LocalDateTimeText.h"
#include "tests/game/player/save/CoreDataTestSupport.h"

namespace testing_support {

// Lives over a preference store in this test's folder; 5 lives, 30 minutes each.
class LifeTest : public SaveFolderTest {
 protected:
  // The base runs first because PrefsFile needs its folder.
  void SetUp() override {
    SaveFolderTest::SetUp();
    prefs = std::make_unique<engine::Preferences>(PrefsFile());
    lives = std::make_unique<game::LifeState>(*prefs);
  }

  [[nodiscard]] std::filesystem::path PrefsFile() const { return folder / "preferences.json"; }
  // What a fresh start would read from disk.
  [[nodiscard]] std::unique_ptr<engine::Preferences> Reopened() const {
    return std::make_unique<engine::Preferences>(PrefsFile());
  }
  // Writes the store only; the tests call StartUp afterwards to bring the record into lives.
  void StoreRecord(int life, float timer, const std::string& exit) {
    prefs->SetInt("string_life", life);
    prefs->SetFloat("string_timer", timer);
    prefs->SetString("string_exit_date_time", exit);
    prefs->Save();
  }
  // Counts back from the engine's clock, which tests can advance.
  static std::string MinutesAgo(int minutes) {
    return game::LocalDateTimeText::Format(engine::WallClock::Now() - std::chrono::minutes(minutes));
  }

  std::unique_ptr<engine::Preferences> prefs;
  // Declared after prefs, so it is destroyed before the store it was built on.
  std::unique_ptr<game::LifeState> lives;
};

}  // namespace testing_support
