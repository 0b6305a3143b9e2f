#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/server/RewardService.h"
#include "game/server/VantaroRewardAdapters.h"

namespace server_channel_testing {

// Records every credit instead of applying it, so a second credit of any purchase shows. A
// purchase credit under a key already credited is refused as the save refuses it.
class CountingRewardAdapter : public game::IGameRewardAdapter {
 public:
  bool ApplyReward(const game::RewardGrantData* data) override {
    credits.push_back(data->ItemCounts);
    return true;
  }
  bool ApplyPurchaseReward(std::string_view key, const game::RewardGrantData* data) override {
    if (!creditKeys.insert(std::string(key)).second) return true;
    return ApplyReward(data);
  }
  std::vector<std::map<std::int32_t, std::int32_t>> credits;
  std::set<std::string> creditKeys;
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
