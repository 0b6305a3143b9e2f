/*
 * Turns a shop slot into a purchase request or a price text. BindShops installs static hooks on
 * ShopPurchaseHandler; a buy click then runs BuyPackage, which goes through Instance to Recharge,
 * where the catalogue product is looked up and handed to GoogleSdkRuntime. Price queries go to
 * RechargeData, which Init creates on demand, so the methods that use it call Init first; until
 * then data() returns null.
 */
#include "game/direct/RechargeCtrl.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/direct/ProjectTexts.h"
#include "game/direct/ProjectUiBridge.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/map/CoinShops.h"
#include "game/player/save/CoreData.h"

namespace game {

RechargeCtrl& RechargeCtrl::Instance() {
  if (instance == nullptr) {
    engine::GameObject* object = engine::GameObject::Create(std::string(ObjectName));
    engine::DontDestroyOnLoad(object);
    object->AddComponent<RechargeCtrl>();
  }
  // Relies on AddComponent having set the singleton's instance by the time it returns.
  return *instance;
}

void RechargeCtrl::BindShops() {
  ShopPurchaseHandler::SetPurchase(BuyPackage);
  ShopPurchaseHandler::SetPriceLabel(RechargeData::SetFixedPriceLabel);
}

void RechargeCtrl::BuyPackage(int slotId) {
  // Captures slotId by value, so the callback stays usable after BuyPackage has returned. A slot
  // without coins, or a missing CoreData, grants nothing.
  const auto grantSlotCoins = [slotId] {
    const int coins = CoinsOfShopSlot(slotId);
    if (coins > 0 && CoreData::instance != nullptr) {
      CoreData::instance->SavePlayerCoin(CoreData::instance->GetPlayerCoin() + coins);
    }
  };
  Instance().Recharge(RechargeType::Normal, slotId, grantSlotCoins);
}

void RechargeCtrl::Recharge(RechargeType type, int slotId, const std::function<void()>& legacyGrantAction) {
  Init();
  const auto definition = data_->GetProductDefinition(type, slotId);
  if (!definition) {
    engine::log::Warning("RechargeCtrl: product definition not found. rechargeType=" + RechargeTypeName(type) +
                         " slotId=" + std::to_string(slotId));
    return;
  }
  const bool canUsePayments = GoogleSdkRuntime::CanUsePayments();
  engine::log::Info("RechargeCtrl: recharge clicked. rechargeType=" + RechargeTypeName(type) +
                    " slotId=" + std::to_string(slotId) + " key=" + definition->Key +
                    " productId=" + definition->ProductId + " canUsePayments=" + (canUsePayments ? "True" : "False"));
  // The player sees one message for both causes; the log line above tells them apart by its
  // canUsePayments and productId values.
  if (!canUsePayments || definition->ProductId.empty()) {
    engine::log::Warning("RechargeCtrl: payments not ready or productId missing. key=" + definition->Key);
    ProjectUiBridge::FloatingText(ProjectTextKeys::PurchaseStartFailed);
    return;
  }
  GoogleSdkRuntime::StartPurchase(*definition, legacyGrantAction);
}

void RechargeCtrl::Init() {
  // Later calls keep the existing object, so pointers obtained from data() stay valid as long as
  // this component lives.
  if (!data_) data_ = std::make_unique<RechargeData>();
}

std::string RechargeCtrl::GetShowPrice(RechargeType type, int slotId) {
  Init();
  return data_->GetFixedSlotsShowPrice(type, slotId);
}

std::string RechargeCtrl::GetFixedShowPrice(RechargeType type, int slotId) {
  Init();
  return data_->GetFixedSlotsShowPrice(type, slotId);
}

void RechargeCtrl::LegacyRecharge(const RechargeProductDefinition& definition,
                                  const std::function<void()>& legacyGrantAction) {
  engine::log::Info("RechargeCtrl: legacy editor purchase fallback. key=" + definition.Key);
  if (legacyGrantAction) legacyGrantAction();
}

}  // namespace game
