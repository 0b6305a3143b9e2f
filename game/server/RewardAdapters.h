#pragma once

#include <cstdint>
#include <string_view>

#include "game/server/RewardGrantData.h"

namespace game {

// Credits a reward to the game.
class IGameRewardAdapter {
 public:
  virtual ~IGameRewardAdapter() = default;
  // True when anything was credited.
  virtual bool ApplyReward(const RewardGrantData* rewardData) = 0;
  // Credits a paid purchase once per `creditKey`: the reward and the key are written in one
  // save, so a process killed after the credit but before the order cache records it cannot
  // have the purchase credited again. True when the reward is credited now or was credited
  // under that key before; false when nothing could be credited.
  virtual bool ApplyPurchaseReward(std::string_view creditKey, const RewardGrantData* rewardData) = 0;
};

// What the game's item catalogue knows.
class IRewardCatalogAdapter {
 public:
  virtual ~IRewardCatalogAdapter() = default;
  [[nodiscard]] virtual bool IsKnownItemId(std::int32_t itemId) const = 0;
  // Maps an older named reward ("coins") to an item id; false with itemId 0 otherwise.
  virtual bool TryResolveLegacyReward(std::string_view rewardKey, std::int64_t amount, std::int32_t& itemId) const = 0;
};

}  // namespace game
