#pragma once

#include <algorithm>
#include <cstdint>

namespace game {

// Ceilings of the running totals the game adds to. Every addition to the board's score and to
// the player's coins goes through AddSaturating with these, so no tunable, level value or
// saved amount can make a total wrap around; a total at its ceiling simply stays there.
inline constexpr int kScoreCeiling = 999'999'999;
inline constexpr int kCoinCeiling = 999'999'999;

// value + gain, held at `ceiling`; a negative gain adds nothing. A value already above the ceiling
// (a save written elsewhere) is kept as it is rather than cut down by a gain.
[[nodiscard]] constexpr int AddSaturating(int value, int gain, int ceiling) noexcept {
  const std::int64_t sum = std::int64_t{value} + std::max(gain, 0);
  return sum > ceiling ? std::max(value, ceiling) : static_cast<int>(sum);
}

}  // namespace game
