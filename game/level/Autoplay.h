#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "game/level/BotStrategy.h"
#include "game/level/HeadlessLevel.h"

namespace game {

// One level played to its end by a bot, headless on the simulated clock.
struct AutoplayRun {
  bool won = false;
  bool finished = true;  // false: the level had not ended within the game-time limit
  int stars = 0;         // 0..3; 0 when not won
  int score = 0;         // the final score, the pre-win play-out's included
  int movesLeft = 0;     // moves unspent when the last target was met; 0 when not won
  int movesPlayed = 0;   // touches the board took
  double simulatedSeconds = 0.0;
};

// Game seconds a run is given before it counts as unfinished (and lost).
inline constexpr double kAutoplayRunLimitSeconds = 1800.0;

// Opens `level` (its seed replaced by `seed`, which also seeds the bot) and plays it
// with `strategy` until won or lost. The open's error when the level cannot be opened.
[[nodiscard]] std::variant<AutoplayRun, LevelOpenError> PlayAutoplayRun(LevelRequest level, BotStrategy strategy,
                                                                      std::uint64_t seed);

struct MeanAndSpread {
  double mean = 0.0;
  double spread = 0.0;  // the population standard deviation
};

// What the runs of one level add up to.
struct AutoplaySummary {
  int runs = 0;
  int wins = 0;
  int unfinished = 0;
  std::array<int, 4> stars{};  // runs ending with 0, 1, 2 and 3 stars
  std::optional<MeanAndSpread> movesLeft;  // over the won runs; nothing without one
  MeanAndSpread score;                     // over all runs
  double meanStars = 0.0;
  double simulatedSeconds = 0.0;

  [[nodiscard]] double winRate() const { return runs > 0 ? static_cast<double>(wins) / runs : 0.0; }
};

[[nodiscard]] AutoplaySummary SummariseRuns(const std::vector<AutoplayRun>& runs);

}  // namespace game
