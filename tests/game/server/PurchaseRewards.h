#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/server/RewardService.h"
#include "game/server/VantaroRewardAdapters.h"

namespace server_channel_testing {

// Records every credit instead of applying it, so a second credit of any purchase shows.
class CountingRewardAdapter : public game::IGameRewardAdapter {
 public:
  bool ApplyReward(const game::RewardGrantData* data) override {
    credits.push_back(data->ItemCounts);
    return true;
  }
  std::vector<std::map<std::int32_t, std::int32_t>> credits;
};

// The chain a purchase is credited through, from the game's own reward catalogue down to
// the counting adapter. Its members point at each other, so it stays where it is made.
struct PurchaseRewards {
  PurchaseRewards() = default;
  PurchaseRewards(const PurchaseRewards&) = delete;
  PurchaseRewards& operator=(const PurchaseRewards&) = delete;

  CountingRewardAdapter counter;
  game::VantaroRewardCatalogAdapter catalog;
  game::RewardService service{counter, catalog};
  game::VantaroPurchaseRewardResolver resolver{&service};
};

}  // namespace server_channel_testing
