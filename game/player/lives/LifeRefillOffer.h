#pragma once

#include <cstdint>
#include <string>

#include "game/player/save/CoreData.h"
#include "game/player/lives/LifeCountdown.h"
#include "game/common/LifeState.h"

namespace game {

// The rules of the life refill dialog: what it shows when it opens and what buying the
// refill does. The dialog component plays the sounds, hides the button when
// showRefillButton is false, refreshes the map's coin label and closes itself after a
// Refilled outcome. Main thread only.
class LifeRefillOffer {
 public:
  static constexpr std::string_view kNotEnoughCoins = "Not enough coins!";

  enum class Outcome { AlreadyFull, NotEnoughCoins, Refilled };

  LifeRefillOffer(LifeState& lives, CoreData& data) : lives_(lives), data_(data) {}
  LifeRefillOffer(const LifeRefillOffer&) = delete;
  LifeRefillOffer& operator=(const LifeRefillOffer&) = delete;

  std::string lifeRemain;    // "Life: 2/5"
  std::string recoveryCost;  // the cost as shown
  bool showRefillButton = false;
  std::int32_t cost = 0;

  // The dialog opened: fills the texts and the cost.
  void Open();
  // Buys the full refill for `cost` coins. `lifeBar` is the map's life bar, if any.
  // Storage failures of the coin save propagate before any life changes.
  Outcome RecoveryButtonClick(LifeCountdown* lifeBar);

 private:
  LifeState& lives_;
  CoreData& data_;
};

}  // namespace game
