#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

// Where the shops' buy buttons and price labels go. The real purchases belong to the host
// channel, which installs its own with SetPurchase and SetPriceLabel; until then a
// purchase only tells the player it failed and a label shows the tunable's price. Main
// thread only.
class ShopPurchaseHandler {
 public:
  static constexpr int kPackages = 8;
  static constexpr std::string_view kPurchaseFailed = "Purchase failed. Please try again";

  ShopPurchaseHandler() = delete;

  // "Button 3" for slot 3: the buy button's name under its package root.
  [[nodiscard]] static std::string BuyButtonName(int slotId);
  // Binds the buy button of slot `slotId` under `packageRoot` (its animated button, else
  // its standard one) to BuyPackage; with no root or no button nothing is bound.
  static void BindBuyButton(engine::GameObject* packageRoot, int slotId);
  // Runs the installed purchase of slot 1..8.
  static void BuyPackage(int slotId);
  static void SetPurchase(std::function<void(int slotId)> purchase);
  static void SetPriceLabel(std::function<void(engine::Text* label, int slotId)> setLabel);
  // Back to the stand-ins described above.
  static void ResetPurchase();
  // The price label of slot 1..8, through the installed labeller.
  static void SetFixedPriceLabel(engine::Text* label, int slotId);
};

// The coin shop opened from the map's coin bar ("ShopPopupMap").
class UI_MapShop : public engine::Component {
 public:
  std::array<engine::Text*, 8> coins{};
  std::array<engine::Text*, 8> costs{};
  engine::RectTransform* topBar = nullptr;

  void Close();

 protected:
  void Start() override;
};

// The coin shop opened in a level ("ShopPopupPlay"): the packages in a scrolled list and
// the player's coins.
class UIShopPopupPlay : public engine::Component {
 public:
  static constexpr const char* kPackagesPath = "PackagesScroll/Viewport/Content";

  std::array<engine::Text*, 8> coins{};
  std::array<engine::Text*, 8> costs{};
  engine::Text* coinAmount = nullptr;

  void UpdateCoinAmountLabel();
  void Close();

 protected:
  void Start() override;
};

}  // namespace game
