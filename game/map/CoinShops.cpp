/*
 * Fills the coin shops' package labels and routes taps on buy buttons to the installed purchase
 * function. Both dialogs bind their packages through FillPackages when they start; a tap then
 * reaches BuyPackage, which looks up the function at that moment, so it may be installed after
 * binding. The purchase and price label functions live in two shared slots, so setting or
 * resetting them affects both dialogs. Without them a tap shows a failure message and prices come
 * from the configuration.
 */
#include "game/map/CoinShops.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/Configuration.h"
#include "game/common/FloatingTextManager.h"
#include "game/player/display/AnimatedButton.h"
#include "game/player/display/Popup.h"
#include "game/player/save/CoreData.h"
#include "game/player/sound/SFXManager.h"

namespace game {
namespace {

// Returns a reference to the slot, so the same accessor serves to set, call and clear it. The slot
// starts empty.
std::function<void(int)>& InstalledPurchase() {
  static std::function<void(int)> purchase;
  return purchase;
}

std::function<void(engine::Text*, int)>& InstalledPriceLabel() {
  static std::function<void(engine::Text*, int)> setLabel;
  return setLabel;
}

// The coin and price labels of the eight packages, and their buy buttons under
// "Package N" of `packages` (bound with no root when `packages` is null).
void FillPackages(std::array<engine::Text*, 8>& coins, std::array<engine::Text*, 8>& costs,
                  engine::Transform* packages) {
  const Configuration* config = Configuration::instance;
  for (int product = 1; product <= ShopPurchaseHandler::kPackages; ++product) {
    // Products count from 1 and the arrays from 0: product 3 fills coins[2] and binds "Package 3".
    // A missing configuration skips the coin label, yet the price and button are still handled.
    if (engine::Text* label = coins[product - 1]; label != nullptr && config != nullptr) {
      label->text = std::to_string(config->ProductCoinOfSlot(product));
    }
    ShopPurchaseHandler::SetFixedPriceLabel(costs[product - 1], product);
    engine::Transform* root = packages != nullptr ? packages->Find("Package " + std::to_string(product)) : nullptr;
    ShopPurchaseHandler::BindBuyButton(root != nullptr ? root->gameObject() : nullptr, product);
  }
}

void CloseDialog(engine::Component& dialog) {
  SFXManager::instance().PlaySingleSound("ButtonClickAudio");
  if (Popup* popup = dialog.GetComponent<Popup>()) {
    popup->Close();
  } else {
    engine::Destroy(dialog.gameObject());
  }
}

}  // namespace

std::string ShopPurchaseHandler::BuyButtonName(int slotId) { return "Button " + std::to_string(slotId); }

void ShopPurchaseHandler::BindBuyButton(engine::GameObject* packageRoot, int slotId) {
  if (packageRoot == nullptr) return;
  engine::Transform* found = packageRoot->transform()->Find(BuyButtonName(slotId));
  if (found == nullptr) return;
  auto buy = [slotId] {
    SFXManager::instance().PlaySingleSound("ButtonClickAudio");
    BuyPackage(slotId);
  };
  // At most one listener is added, with AnimatedButton preferred, so a tap on an object that has
  // both kinds buys once.
  if (auto* animated = found->gameObject()->GetComponent<AnimatedButton>()) {
    animated->onClick().AddListener(buy);
  } else if (auto* button = found->gameObject()->GetComponent<engine::Button>()) {
    button->onClick.AddListener(buy);
  }
}

void ShopPurchaseHandler::BuyPackage(int slotId) {
  if (InstalledPurchase()) {
    InstalledPurchase()(slotId);
    return;
  }
  FloatingTextManager::Show(kPurchaseFailed);
}

void ShopPurchaseHandler::SetPurchase(std::function<void(int)> purchase) { InstalledPurchase() = std::move(purchase); }

void ShopPurchaseHandler::SetPriceLabel(std::function<void(engine::Text*, int)> setLabel) {
  InstalledPriceLabel() = std::move(setLabel);
}

void ShopPurchaseHandler::ResetPurchase() {
  InstalledPurchase() = nullptr;
  InstalledPriceLabel() = nullptr;
}

void ShopPurchaseHandler::SetFixedPriceLabel(engine::Text* label, int slotId) {
  if (InstalledPriceLabel()) {
    // An installed function takes over completely and may be passed a null label, since the checks
    // below come after it.
    InstalledPriceLabel()(label, slotId);
    return;
  }
  if (label == nullptr || Configuration::instance == nullptr) return;
  char text[32];
  // Two decimals are always written, so a price of 4.5 shows as "$4.50".
  std::snprintf(text, sizeof text, "$%.2f", static_cast<double>(Configuration::instance->ProductPriceOfSlot(slotId)));
  label->text = text;
}

void UI_MapShop::Start() {
  const int width = engine::Camera::screenWidth();
  const int height = engine::Camera::screenHeight();
  if (topBar != nullptr && width > 0) {
    // Moves the bar up by half the height of a canvas 720 wide: a 1080 by 1920 screen gives 1920 /
    // 1080 * 720 = 1280, so 640. The casts keep the division from being cut to a whole number.
    topBar->anchoredPosition.y = static_cast<float>(height) / static_cast<float>(width) * 720.0f * 0.5f;
  }
  FillPackages(coins, costs, transform());
}

void UI_MapShop::Close() { CloseDialog(*this); }

void UIShopPopupPlay::Start() {
  UpdateCoinAmountLabel();
  // If this path finds nothing, the labels are still filled and only the button binding is
  // skipped.
  FillPackages(coins, costs, transform()->Find(kPackagesPath));
}

void UIShopPopupPlay::UpdateCoinAmountLabel() {
  if (coinAmount != nullptr && CoreData::instance != nullptr) {
    coinAmount->text = std::to_string(CoreData::instance->GetPlayerCoin());
  }
}

void UIShopPopupPlay::Close() { CloseDialog(*this); }

}  // namespace game
