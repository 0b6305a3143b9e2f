#pragma once

#include "engine/scene/Component.h"
#include "game/common/GameEnums.h"

namespace game {

// The in-level booster bar under the board: which buttons are shown, arming and
// disarming, and the owned counts. One instance: the first wins, a later one removes
// its own object.
class Booster : public engine::Component {
 public:
  static Booster* instance;

  // Arms an in-level booster (1..5) on the board; other values do nothing.
  void ActiveBooster(BOOSTER_TYPE check);
  // Disarms it.
  void CancelBooster(BOOSTER_TYPE check);
  // Writes an owned count into the booster's amount label.
  void ShowAmount(BOOSTER_TYPE type, int amount);
  // The booster's purchase dialog closed: when `bought`, its label shows `amount` and the
  // booster is armed; either way the board takes touches again.
  void PurchaseDialogClosed(BOOSTER_TYPE type, bool bought, int amount);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
