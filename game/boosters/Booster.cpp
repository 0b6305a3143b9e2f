#include "game/boosters/Booster.h"

namespace game {

// The bar's buttons and the board's booster handling are being written; until then the
// bar shows nothing and arms nothing.

Booster* Booster::instance = nullptr;

void Booster::Awake() {
  if (instance == nullptr) instance = this;
}

void Booster::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Booster::ActiveBooster(BOOSTER_TYPE) {}

void Booster::CancelBooster(BOOSTER_TYPE) {}

void Booster::ShowAmount(BOOSTER_TYPE, int) {}

void Booster::PurchaseDialogClosed(BOOSTER_TYPE, bool, int) {}

}  // namespace game
