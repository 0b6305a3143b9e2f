#pragma once

#include "game/server/RewardAdapters.h"

namespace game {

// Credits each entry of 1 or more through VantaroItemCatalog (a persisted save write each).
class VantaroRewardAdapter final : public IGameRewardAdapter {
 public:
  bool ApplyReward(const RewardGrantData* rewardData) override;
};

// Item ids 1 … 9; the legacy names "coin" and "coins" (trimmed, any case) are coins.
class VantaroRewardCatalogAdapter final : public IRewardCatalogAdapter {
 public:
  [[nodiscard]] bool IsKnownItemId(std::int32_t itemId) const override;
  bool TryResolveLegacyReward(std::string_view rewardKey, std::int64_t amount, std::int32_t& itemId) const override;
};

}  // namespace game
