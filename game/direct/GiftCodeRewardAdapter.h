#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/direct/GiftCodeRedeemOutcome.h"

namespace game {

// How gift-code rewards meet the game's resources. On the live path only the display
// names are used (by the reward summary); the host's reward text is credited through the
// redeem receipts instead.
class IGiftCodeRewardAdapter {
 public:
  virtual ~IGiftCodeRewardAdapter() = default;
  [[nodiscard]] virtual std::optional<GiftCodeRewardItem> TryResolveNamedReward(std::string_view rewardKey,
                                                                               int amount) const = 0;
  [[nodiscard]] virtual std::optional<GiftCodeRewardItem> TryResolveItemReward(int itemId, int amount) const = 0;
  virtual void ApplyReward(const GiftCodeRewardItem& item) = 0;
  [[nodiscard]] virtual std::string GetRewardDisplayName(int itemId) const = 0;
  virtual void OnRewardsApplied(const std::vector<GiftCodeRewardItem>& items) = 0;
};

// Vantaro's resources: item ids 1..9 of the item catalogue.
class VantaroGiftCodeRewardAdapter final : public IGiftCodeRewardAdapter {
 public:
  [[nodiscard]] std::optional<GiftCodeRewardItem> TryResolveNamedReward(std::string_view rewardKey,
                                                                       int amount) const override;
  // An item when the amount is above 0 and the id is one of 1..9.
  [[nodiscard]] std::optional<GiftCodeRewardItem> TryResolveItemReward(int itemId, int amount) const override;
  // Adds a positive amount through the save.
  void ApplyReward(const GiftCodeRewardItem& item) override;
  [[nodiscard]] std::string GetRewardDisplayName(int itemId) const override;
  // Redraws the map, the in-level shop and the lose popup.
  void OnRewardsApplied(const std::vector<GiftCodeRewardItem>& items) override;
};

}  // namespace game
