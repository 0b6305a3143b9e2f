/*
 * Prices and sells a full refill. Open must run before RecoveryButtonClick, because the purchase
 * charges the cost that Open worked out.
 */
#include "game/player/lives/LifeRefillOffer.h"

#include "game/common/FloatingTextManager.h"

namespace game {

void LifeRefillOffer::Open() {
  if (lives_.life < lives_.maxLife) {
    lifeRemain = "Life: " + std::to_string(lives_.life) + "/" + std::to_string(lives_.maxLife);
    // With 2 of 5 lives, three are paid for; at 100 coins each the cost is 300.
    cost = (lives_.maxLife - lives_.life) * lives_.recoveryCostPerLife;
    recoveryCost = std::to_string(cost);
    showRefillButton = true;
    return;
  }
  lifeRemain = "Life: " + std::to_string(lives_.maxLife) + "/" + std::to_string(lives_.maxLife);
  showRefillButton = false;
}

LifeRefillOffer::Outcome LifeRefillOffer::RecoveryButtonClick(LifeCountdown* lifeBar) {
  if (lives_.life >= lives_.maxLife) return Outcome::AlreadyFull;
  if (data_.playerCoin < cost) {
    FloatingTextManager::Show(kNotEnoughCoins);
    return Outcome::NotEnoughCoins;
  }
  // Pay first: if this save throws, no life has been given yet.
  data_.SavePlayerCoin(data_.playerCoin - cost);
  lives_.timer = 0.0f;
  lives_.life = lives_.maxLife;
  lives_.SaveLifeInfo();
  if (lifeBar != nullptr) {
    lifeBar->AddLife(0);
    // Drop the running countdown, as a full bar has nothing to wait for.
    lifeBar->runTimer = false;
  }
  return Outcome::Refilled;
}

}  // namespace game
