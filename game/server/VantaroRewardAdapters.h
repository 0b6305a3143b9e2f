#pragma once

#include "game/server/RewardAdapters.h"

namespace game {

class CoreData;

// Credits to the save: a reward through VantaroItemCatalog (each entry of 1 or more, a
// persisted save write each), a purchase's reward as one save that also records its key.
// Null `data`: CoreData::instance at each call.
class VantaroRewardAdapter final : public IGameRewardAdapter {
 public:
  explicit VantaroRewardAdapter(CoreData* data = nullptr) : data(data) {}

  bool ApplyReward(const RewardGrantData* rewardData) override;
  bool ApplyPurchaseReward(std::string_view creditKey, const RewardGrantData* rewardData) override;

 private:
  CoreData* data;
};

// Item ids 1 … 9; the legacy names "coin" and "coins" (trimmed, any case) are coins.
class VantaroRewardCatalogAdapter final : public IRewardCatalogAdapter {
 public:
  [[nodiscard]] bool IsKnownItemId(std::int32_t itemId) const override;
  bool TryResolveLegacyReward(std::string_view rewardKey, std::int64_t amount, std::int32_t& itemId) const override;
};

}  // namespace game
