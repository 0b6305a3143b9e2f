#pragma once

#include <string>
#include <vector>

namespace game {

// One credited resource of a gift-code redemption.
struct GiftCodeRewardItem {
  int ItemId = 0;
  int Amount = 0;
};

// What a gift-code redemption ended in, as the dialog reports it to the player.
struct GiftCodeRedeemOutcome {
  bool IsSuccess = false;
  std::string Message;
  std::vector<GiftCodeRewardItem> Rewards;
};

}  // namespace game
