#pragma once

#include <cstdint>
#include <map>

namespace game {

// What a server reward grants: item id → count, every stored count above 0.
struct RewardGrantData {
  std::map<std::int32_t, std::int32_t> ItemCounts;

  [[nodiscard]] bool HasAnyReward() const noexcept { return !ItemCounts.empty(); }

  // Adds `amount` to the item's count. Refuses, with a warning, a count of 0 or less and a
  // sum that would pass 2147483647; the stored count is then left as it was.
  bool TryAddItem(std::int32_t itemId, std::int64_t amount);
  void AddItem(std::int32_t itemId, std::int64_t amount) { (void)TryAddItem(itemId, amount); }
};

}  // namespace game
