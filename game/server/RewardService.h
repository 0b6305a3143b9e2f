#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/StrictJson.h"
#include "game/server/BillingProductDefinition.h"
#include "game/server/RewardAdapters.h"
#include "game/server/RewardGrantData.h"

namespace game {

// Reads the free-form rewards of the server's replies and credits them. Three shapes are
// read from one object, in this order: an item map ("rewards", "item_map" or "itemMap":
// id → count), "items" (the same map, or an array of {id, count} objects under several
// member names) and the legacy "coins"/"coin" count. Invalid entries are logged and skipped;
// a reward without one valid entry reads as none. The adapters are borrowed.
class RewardService {
 public:
  RewardService(IGameRewardAdapter& rewardAdapter, IRewardCatalogAdapter& rewardCatalogAdapter)
      : rewardAdapter(&rewardAdapter), rewardCatalogAdapter(&rewardCatalogAdapter) {}

  // Nothing for a missing token, null or anything but an object.
  [[nodiscard]] std::optional<RewardGrantData> BuildRewardData(const engine::Json* rewardToken) const;
  [[nodiscard]] std::optional<RewardGrantData> BuildRewardData(const engine::Json& rewardToken) const {
    return BuildRewardData(&rewardToken);
  }
  // False for none or an empty map, else the reward adapter's answer.
  bool ApplyReward(const std::optional<RewardGrantData>& rewardData);
  bool ApplyReward(const engine::Json& rewardToken) { return ApplyReward(BuildRewardData(rewardToken)); }
  // A paid purchase's reward, credited once per `creditKey` (PurchaseCreditKey): false for
  // none or an empty map, else the reward adapter's answer.
  bool ApplyPurchaseReward(std::string_view creditKey, const std::optional<RewardGrantData>& rewardData);
  // The key a server order is credited under: "server-order:" and the order number.
  [[nodiscard]] static std::string PurchaseCreditKey(std::string_view orderNo);
  // Sums the non-empty inputs in order; none when nothing could be added.
  [[nodiscard]] static std::optional<RewardGrantData> MergeRewards(
      const std::vector<std::optional<RewardGrantData>>& rewards);

 private:
  void ReadItemMap(const engine::Json& map, RewardGrantData& data, bool& added) const;
  void ReadItemsObject(const engine::Json& items, RewardGrantData& data, bool& added) const;
  void ReadItemsArray(const engine::Json& items, RewardGrantData& data, bool& added) const;
  void ReadLegacy(const engine::Json& reward, RewardGrantData& data, bool& added) const;

  IGameRewardAdapter* rewardAdapter;
  IRewardCatalogAdapter* rewardCatalogAdapter;
};

// A coin package credits the coins its shop slot is configured with plus whatever the
// server's reward adds; other products credit only the server's reward.
class VantaroPurchaseRewardResolver {
 public:
  explicit VantaroPurchaseRewardResolver(RewardService* rewardService) : rewardService(rewardService) {}

  [[nodiscard]] std::optional<RewardGrantData> BuildMergedReward(const BillingProductDefinition* definition,
                                                                 const engine::Json& serverRewardToken) const;
  // Configuration's productNCoin for slots 1 … 8; 0 otherwise or without Configuration.
  [[nodiscard]] static int GetCoinCountBySlot(int slotId);

 private:
  RewardService* rewardService;
};

// Reward texts: an item id is decimal digits only with a value of 0 … 2147483647; a count
// is a JSON integer or a string holding one (blanks and a sign allowed) in that range.
namespace reward_fields {
[[nodiscard]] std::optional<std::int32_t> ParseItemId(std::string_view text);
[[nodiscard]] std::optional<std::int32_t> ReadCount(const engine::Json& value);
}  // namespace reward_fields

}  // namespace game
