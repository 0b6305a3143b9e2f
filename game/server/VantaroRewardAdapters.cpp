/*
 * Credits rewards to a save and resolves item ids for the reward code. An ordinary reward goes to
 * the catalogue entry by entry, while a purchase is first filtered into one map and then committed
 * in a single call under its credit key.
 */
#include "game/server/VantaroRewardAdapters.h"

#include <map>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/text/AsciiText.h"
#include "game/direct/VantaroItemCatalog.h"
#include "game/player/save/CoreData.h"

namespace game {
bool VantaroRewardAdapter::ApplyReward(const RewardGrantData* rewardData) {
  if (rewardData == nullptr) return false;
  bool applied = false;
  for (const auto& [itemId, count] : rewardData->ItemCounts) {
    if (count < 1) continue;
    // The catalogue call stands left of the || so that it runs for each valid entry; with
    // `applied` first, the entries after the first success would be skipped.
    applied = (data != nullptr ? VantaroItemCatalog::ApplyRewardItem(*data, itemId, count)
                               : VantaroItemCatalog::ApplyRewardItem(itemId, count)) ||
              applied;
  }
  return applied;
}

// False means nothing was committed: no save, no reward, no usable entry, or a commit that threw.
// Entries below 1 or with an unknown id are left out before the commit.
bool VantaroRewardAdapter::ApplyPurchaseReward(std::string_view creditKey, const RewardGrantData* rewardData) {
  CoreData* target = data != nullptr ? data : CoreData::instance;
  if (target == nullptr || rewardData == nullptr) return false;
  std::map<int, std::int32_t> rewards;
  for (const auto& [itemId, count] : rewardData->ItemCounts) {
    if (count >= 1 && VantaroItemCatalog::IsKnownItemId(itemId)) rewards[itemId] = count;
  }
  if (rewards.empty()) return false;
  try {
    target->CommitDirectReward(creditKey, false, rewards);
  } catch (const std::exception& error) {
    engine::log::Error("VantaroRewardAdapter: purchase reward not credited. key=" + std::string(creditKey) +
                       " error=" + error.what());
    return false;
  }
  return true;
}

bool VantaroRewardCatalogAdapter::IsKnownItemId(std::int32_t itemId) const {
  return VantaroItemCatalog::IsKnownItemId(itemId);
}

// `itemId` is cleared first, so a refused name leaves 0 and not the caller's old value. " Coins "
// with amount 5 gives CoinItemId; with amount 0 it gives false.
bool VantaroRewardCatalogAdapter::TryResolveLegacyReward(std::string_view rewardKey, std::int64_t amount,
                                                         std::int32_t& itemId) const {
  itemId = 0;
  const std::string_view key = engine::TrimAsciiSpace(rewardKey);
  if (amount <= 0 || !(engine::EqualsIgnoringAsciiCase(key, "coin") || engine::EqualsIgnoringAsciiCase(key, "coins"))) return false;
  itemId = VantaroItemCatalog::CoinItemId;
  return true;
}

}  // namespace game
