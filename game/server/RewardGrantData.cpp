/*
 * Keeps one reward's item counts within 32 bits by checking each amount before anything is stored.
 */
#include "game/server/RewardGrantData.h"

#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace game {

bool RewardGrantData::TryAddItem(std::int32_t itemId, std::int64_t amount) {
  if (amount <= 0) {
    engine::log::Warning("RewardGrantData: ignored non-positive reward amount. itemId=" + std::to_string(itemId) +
                         " amount=" + std::to_string(amount));
    return false;
  }
  const auto found = ItemCounts.find(itemId);
  const std::int64_t current = found == ItemCounts.end() ? 0 : found->second;
  // The sum is taken in 64 bits and tested before it is narrowed: 2147483600 held plus 100 makes
  // 2147483700, so the whole amount is refused, not cut to fit.
  if (current + amount > std::numeric_limits<std::int32_t>::max()) {
    engine::log::Warning(
        "RewardGrantData: ignored reward amount because the cumulative value would overflow. itemId=" +
        std::to_string(itemId) + " current=" + std::to_string(current) + " incoming=" + std::to_string(amount));
    return false;
  }
  ItemCounts[itemId] = static_cast<std::int32_t>(current + amount);
  return true;
}

}  // namespace game
