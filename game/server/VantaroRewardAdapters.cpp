#include "game/server/VantaroRewardAdapters.h"

#include <cctype>
#include <map>
#include <stdexcept>

#include "engine/core/Log.h"
#include "game/direct/VantaroItemCatalog.h"
#include "game/player/save/CoreData.h"

namespace game {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

bool VantaroRewardAdapter::ApplyReward(const RewardGrantData* rewardData) {
  if (rewardData == nullptr) return false;
  bool applied = false;
  for (const auto& [itemId, count] : rewardData->ItemCounts) {
    if (count < 1) continue;
    applied = (data != nullptr ? VantaroItemCatalog::ApplyRewardItem(*data, itemId, count)
                               : VantaroItemCatalog::ApplyRewardItem(itemId, count)) ||
              applied;
  }
  return applied;
}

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

bool VantaroRewardCatalogAdapter::TryResolveLegacyReward(std::string_view rewardKey, std::int64_t amount,
                                                         std::int32_t& itemId) const {
  itemId = 0;
  const std::string_view key = Trim(rewardKey);
  if (amount <= 0 || !(EqualsIgnoringCase(key, "coin") || EqualsIgnoringCase(key, "coins"))) return false;
  itemId = VantaroItemCatalog::CoinItemId;
  return true;
}

}  // namespace game
