/*
 * Answers reward questions by forwarding to VantaroItemCatalog. A named key is first turned into
 * an item id there and then goes through the same id and amount check as a numeric reward, so both
 * routes refuse the same ids and amounts with nullopt.
 */
#include "game/direct/GiftCodeRewardAdapter.h"

#include "game/direct/ProjectUiRefresh.h"
#include "game/direct/VantaroItemCatalog.h"

namespace game {

std::optional<GiftCodeRewardItem> VantaroGiftCodeRewardAdapter::TryResolveNamedReward(std::string_view rewardKey,
                                                                                      int amount) const {
  const auto id = VantaroItemCatalog::TryResolveAlias(rewardKey);
  if (!id) return std::nullopt;
  return TryResolveItemReward(*id, amount);
}

std::optional<GiftCodeRewardItem> VantaroGiftCodeRewardAdapter::TryResolveItemReward(int itemId, int amount) const {
  if (amount <= 0 || !VantaroItemCatalog::IsKnownItemId(itemId)) return std::nullopt;
  return GiftCodeRewardItem{itemId, amount};
}

void VantaroGiftCodeRewardAdapter::ApplyReward(const GiftCodeRewardItem& item) {
  // The amount is checked again because a GiftCodeRewardItem can be built without going through
  // TryResolveItemReward.
  if (item.Amount > 0) (void)VantaroItemCatalog::ApplyRewardItem(item.ItemId, item.Amount);
}

std::string VantaroGiftCodeRewardAdapter::GetRewardDisplayName(int itemId) const {
  return VantaroItemCatalog::GetRewardDisplayName(itemId);
}

void VantaroGiftCodeRewardAdapter::OnRewardsApplied(const std::vector<GiftCodeRewardItem>& /*items*/) {
  ProjectUiRefresh::RefreshCoinAndPlayerInfo();
}

}  // namespace game
