#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Random.h"

namespace game {

class itemGrid;
struct LevelData;

// How a bot picks its touches. Both read only the board as it stands (no look at the
// pieces a refill will bring) and play through the level's own rules.
enum class BotStrategy {
  Good,   // target-aware: weighs what each legal touch advances, then size and specials
  Naive,  // a legal group or special piece drawn at random
};

// "good" and "naive"; nothing for any other name.
[[nodiscard]] std::optional<BotStrategy> BotStrategyNamed(std::string_view name) noexcept;
[[nodiscard]] std::string_view BotStrategyName(BotStrategy strategy) noexcept;

struct BotTouch {
  int row = 0;
  int column = 0;
};

// One bot's choices over a level. The naive strategy draws from its own stream, seeded
// once, so its choices never shift the draws of the game's refills.
class BotPlayer {
 public:
  BotPlayer(BotStrategy strategy, std::uint64_t seed) noexcept : strategy_(strategy), random_(seed) {}

  // The touch to play on `board` of `level`; nothing when no piece can be touched.
  [[nodiscard]] std::optional<BotTouch> Choose(itemGrid& board, const LevelData& level);

 private:
  BotStrategy strategy_;
  engine::RandomStream random_;
};

}  // namespace game
