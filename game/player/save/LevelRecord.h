#pragma once

#include <cstdint>

namespace game {

// One finished level in the save file: its number, best score and best stars (0 to 3),
// each kept as its own best.
struct LevelRecord {
  std::int32_t level_number = 0;
  std::int32_t level_score = 0;
  std::int32_t level_star = 0;

  friend bool operator==(const LevelRecord&, const LevelRecord&) = default;
};

}  // namespace game
