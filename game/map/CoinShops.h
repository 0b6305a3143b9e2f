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

// Where the shops' buy buttons go. The real purchases belong to the host channel, which
// installs its handler with SetPurchase; until then a purchase only tells the player it
// failed. Main thread only.
class ShopPurchaseHandler {
 public:
  static constexpr int kPackages = 8;
  static constexpr std::string_view kPurchaseFailed = "Purchase failed. Please try again";
  static constexpr const char* kBuyButtonName = "BuyButton";

  ShopPurchaseHandler() = delete;

  // Binds the button "BuyButton" under `packageRoot` to product `product` (1..8); with no
  // root nothing is bound.
  static void BindBuyButton(engine::GameObject* packageRoot, int product);
  // Runs the installed purchase of product 1..8.
  static void Purchase(int product);
  static void SetPurchase(std::function<void(int product)> purchase);
  // Back to the stand-in purchase that fails.
  static void ResetPurchase();
  // The price label of product 1..8 ("$0.99"), from the tunables.
  static void SetFixedPriceLabel(engine::Text* label, int product);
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
