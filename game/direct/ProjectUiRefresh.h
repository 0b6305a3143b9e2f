#pragma once

namespace game {

// Redraws the coin counters of whichever screens are open, after the save changed behind
// their back (a credited purchase or gift code, a cloud snapshot). A screen that is not
// open is skipped. Main thread only.
class ProjectUiRefresh {
 public:
  ProjectUiRefresh() = delete;

  // The map, the in-level shop and the lose popup.
  static void RefreshCoinAndPlayerInfo();
  static void RefreshMapScene();
  static void RefreshShopPopupPlay();
  static void RefreshLosePopup();
  // After a purchase was credited; the product does not change what is redrawn.
  template <typename Definition>
  static void NotifyPurchaseSuccess(const Definition& /*definition*/) {
    RefreshCoinAndPlayerInfo();
  }
};

}  // namespace game
