#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "game/common/GameEnums.h"

namespace game {

class CoreData;

// The one table of the in-level boosters, in bar order (left to right): what the bar,
// the counts and the command line look up about each.
struct InLevelBoosterKind {
  BOOSTER_TYPE type;
  std::string_view name;         // the command line's and the dump's word
  int shownFrom;                 // first level whose bar shows the button
  int introductionLevel;         // the level whose tutorial teaches it
  std::string_view tutorialStep2;  // template of that level's second tutorial step
  int (CoreData::*owned)() const;
  void (CoreData::*save)(int);
};

[[nodiscard]] const std::array<InLevelBoosterKind, 5>& InLevelBoosterKinds() noexcept;
// The row of an in-level booster (1..5); null for other values.
[[nodiscard]] const InLevelBoosterKind* FindInLevelBooster(BOOSTER_TYPE type) noexcept;
// The in-level booster of a command-line word ("single", "row", "column", "rainbow", "oven").
[[nodiscard]] std::optional<BOOSTER_TYPE> InLevelBoosterNamed(std::string_view name) noexcept;

// The count keeping of a start booster (6..8).
struct StartBoosterKind {
  BOOSTER_TYPE type;
  int (CoreData::*owned)() const;
  void (CoreData::*save)(int);
};
[[nodiscard]] const StartBoosterKind* FindStartBooster(BOOSTER_TYPE type) noexcept;

// Takes one from a booster's owned count and saves the player state; a count already
// at 0 stays 0 and nothing is saved. Returns the count saved; nothing when none was
// spent or the save failed (logged; the count in memory is put back).
std::optional<int> SpendOneBooster(CoreData& data, int (CoreData::*owned)() const, void (CoreData::*save)(int));

}  // namespace game
