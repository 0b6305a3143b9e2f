#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class CoreData;

// The resources a reward can grant: item ids 1 … 9 in the order of CoreData's resource
// vector, their display names and the names hosts use for them. Main thread only.
class VantaroItemCatalog {
 public:
  VantaroItemCatalog() = delete;

  static constexpr int CoinItemId = 1;
  static constexpr int SingleBreakerItemId = 2;
  static constexpr int RowBreakerItemId = 3;
  static constexpr int ColumnBreakerItemId = 4;
  static constexpr int RainbowBreakerItemId = 5;
  static constexpr int OvenBreakerItemId = 6;
  static constexpr int BeginFiveMovesItemId = 7;
  static constexpr int BeginRainbowItemId = 8;
  static constexpr int BeginBombBreakerItemId = 9;

  struct Alias {
    std::string_view name;
    int itemId;
  };

  // The one alias table. The reward reader matches it exactly (case-sensitive);
  // TryResolveAlias ignores case. "breaker2" is the column breaker, "breaker3" the row one.
  static constexpr std::array<Alias, 24> AliasToItemId{{
      {"coin", 1},           {"coins", 1},           {"gold", 1},
      {"singlebreaker", 2},  {"single_breaker", 2},  {"breaker1", 2},
      {"rowbreaker", 3},     {"row_breaker", 3},     {"breaker3", 3},
      {"columnbreaker", 4},  {"column_breaker", 4},  {"breaker2", 4},
      {"rainbowbreaker", 5}, {"rainbow_breaker", 5}, {"breaker4", 5},
      {"ovenbreaker", 6},    {"oven_breaker", 6},    {"breaker5", 6},
      {"beginfivemoves", 7}, {"begin_five_moves", 7},
      {"beginrainbow", 8},   {"begin_rainbow", 8},
      {"beginbombbreaker", 9}, {"begin_bomb_breaker", 9},
  }};

  // A lenient name lookup for hand-written rewards: trimmed; a 32-bit integer (blanks and
  // a sign allowed) in 1 … 9 is that id; otherwise "-", "_" and " " are removed and the
  // rest is looked up ignoring case. Nothing for an empty or unknown key.
  [[nodiscard]] static std::optional<int> TryResolveAlias(std::string_view rewardKey);

  [[nodiscard]] static constexpr bool IsKnownItemId(int id) noexcept { return id >= 1 && id <= 9; }
  [[nodiscard]] static constexpr bool ShouldDisplayInRewardView(int id) noexcept { return IsKnownItemId(id); }

  // "Coins", "Row Breaker", …; an unknown id as its decimal text.
  [[nodiscard]] static std::string GetRewardDisplayName(int id);

  // Adds `amount` to the id's count of CoreData::instance through its Save operation (a
  // persisted write; throws as that does). False, with nothing changed, for an amount of 0
  // or less, no CoreData, an unknown id, or a total that would pass 2147483647.
  static bool ApplyRewardItem(int id, std::int64_t amount);
  // As above on a given CoreData (tools and tests).
  static bool ApplyRewardItem(CoreData& data, int id, std::int64_t amount);
};

}  // namespace game
