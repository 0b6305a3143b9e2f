/*
 * Holds the tables that tie each booster type to its CoreData getter and setter, the lookups over
 * them, and the one routine that spends a booster. Callers find a row first, then pass its two
 * member pointers to SpendOneBooster, which needs no knowledge of the booster's type.
 */
#include "game/boosters/BoosterKinds.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "game/common/Configuration.h"
#include "game/player/save/CoreData.h"

namespace game {

// Built on the first call and kept for the whole run, so pointers to its rows stay valid.
const std::array<InLevelBoosterKind, 5>& InLevelBoosterKinds() noexcept {
  static const std::array<InLevelBoosterKind, 5> kinds{{
      {BOOSTER_TYPE::SINGLE_BREAKER, "single", 7, 7, Configuration::Level7Step2(), &CoreData::GetSingleBreaker,
       &CoreData::SaveSingleBreaker},
      {BOOSTER_TYPE::ROW_BREAKER, "row", 12, 12, Configuration::Level12Step2(), &CoreData::GetRowBreaker,
       &CoreData::SaveRowBreaker},
      {BOOSTER_TYPE::COLUMN_BREAKER, "column", 15, 15, Configuration::Level15Step2(), &CoreData::GetColumnBreaker,
       &CoreData::SaveColumnBreaker},
      {BOOSTER_TYPE::RAINBOW_BREAKER, "rainbow", 18, 18, Configuration::Level18Step2(), &CoreData::GetRainbowBreaker,
       &CoreData::SaveRainbowBreaker},
      {BOOSTER_TYPE::OVEN_BREAKER, "oven", 25, 25, Configuration::Level25Step2(), &CoreData::GetOvenBreaker,
       &CoreData::SaveOvenBreaker},
  }};
  return kinds;
}

const InLevelBoosterKind* FindInLevelBooster(BOOSTER_TYPE type) noexcept {
  for (const InLevelBoosterKind& kind : InLevelBoosterKinds()) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

// The match is exact and case-sensitive: "row" is found, "Row" gives nothing.
std::optional<BOOSTER_TYPE> InLevelBoosterNamed(std::string_view name) noexcept {
  for (const InLevelBoosterKind& kind : InLevelBoosterKinds()) {
    if (kind.name == name) return kind.type;
  }
  return std::nullopt;
}

// The same linear search over a separate table, so an in-level type gives null here.
const StartBoosterKind* FindStartBooster(BOOSTER_TYPE type) noexcept {
  static const std::array<StartBoosterKind, 3> kinds{{
      {BOOSTER_TYPE::BEGIN_FIVE_MOVES, &CoreData::GetBeginFiveMoves, &CoreData::SaveBeginFiveMoves},
      {BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER, &CoreData::GetBeginRainbow, &CoreData::SaveBeginRainbow},
      {BOOSTER_TYPE::BEGIN_BOMB_BREAKER, &CoreData::GetBeginBombBreaker, &CoreData::SaveBeginBombBreaker},
  }};
  for (const StartBoosterKind& kind : kinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

std::optional<int> SpendOneBooster(CoreData& data, int (CoreData::*owned)() const, void (CoreData::*save)(int)) {
  const int before = (data.*owned)();
  const int after = before - 1;
  // A count of 0 would become -1, so it stops before anything is written; a count of 3 goes on as
  // 2.
  if (after < 0) return std::nullopt;
  // The setter stores the count and writes the whole player state (cloud notified).
  // A write that fails leaves the file as it was, so the count in memory goes back too.
  const CoreData::ResourceVector kept = data.ResourceValues();
  // The copy of the resources is taken before this, as the setter may already have changed the
  // count when the write throws.
  try {
    (data.*save)(after);
  } catch (const std::exception& error) {
    data.SetResourceValues(kept);
    engine::log::Error(std::string("the booster count could not be saved: ") + error.what());
    return std::nullopt;
  }
  return after;
}

}  // namespace game
