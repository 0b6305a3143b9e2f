/*
 * Carries out the purchase of a booster pack. BuyButtonClick takes the offer from Configuration,
 * compares its price with the coins in CoreData, and lets PayAndStore save the coins first and the
 * boosters second. The result then goes to Booster::instance for in-level types, or to the level
 * dialog and the map's coin label for start types. Cancelling an in-level purchase is reported to
 * Booster::instance as well.
 */
#include "game/map/UI_Booster.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/boosters/Booster.h"
#include "game/common/Configuration.h"
#include "game/common/FloatingTextManager.h"
#include "game/map/MapScene.h"
#include "game/map/UI_Level.h"
#include "game/player/display/Popup.h"
#include "game/player/display/PopupOpener.h"
#include "game/player/lives/LifePopup.h"
#include "game/player/save/CoreData.h"
#include "game/player/sound/SFXManager.h"

namespace game {
namespace {

struct Prices {
  int small = 0;
  int large = 0;
};

// A new booster type needs a case both here and in StoreCount; without one here its price would be
// 0, which passes the coin check.
Prices PricesOf(const Configuration& config, BOOSTER_TYPE type) {
  switch (type) {
    case BOOSTER_TYPE::SINGLE_BREAKER: return {config.singleBreakerCost1, config.singleBreakerCost2};
    case BOOSTER_TYPE::COLUMN_BREAKER: return {config.columnBreakerCost1, config.columnBreakerCost2};
    case BOOSTER_TYPE::ROW_BREAKER: return {config.rowBreakerCost1, config.rowBreakerCost2};
    case BOOSTER_TYPE::RAINBOW_BREAKER: return {config.rainbowBreakerCost1, config.rainbowBreakerCost2};
    case BOOSTER_TYPE::OVEN_BREAKER: return {config.ovenBreakerCost1, config.ovenBreakerCost2};
    case BOOSTER_TYPE::BEGIN_FIVE_MOVES: return {config.beginFiveMovesCost1, config.beginFiveMovesCost2};
    case BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER: return {config.beginRainbowCost1, config.beginRainbowCost2};
    case BOOSTER_TYPE::BEGIN_BOMB_BREAKER: return {config.beginBombBreakerCost1, config.beginBombBreakerCost2};
    case BOOSTER_TYPE::NONE: break;
  }
  return {};
}

// The count setter of the type's owned boosters (each saves the player data).
void StoreCount(CoreData& data, BOOSTER_TYPE type, int amount) {
  switch (type) {
    case BOOSTER_TYPE::SINGLE_BREAKER: data.SaveSingleBreaker(amount); return;
    case BOOSTER_TYPE::COLUMN_BREAKER: data.SaveColumnBreaker(amount); return;
    case BOOSTER_TYPE::ROW_BREAKER: data.SaveRowBreaker(amount); return;
    case BOOSTER_TYPE::RAINBOW_BREAKER: data.SaveRainbowBreaker(amount); return;
    case BOOSTER_TYPE::OVEN_BREAKER: data.SaveOvenBreaker(amount); return;
    case BOOSTER_TYPE::BEGIN_FIVE_MOVES: data.SaveBeginFiveMoves(amount); return;
    case BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER: data.SaveBeginRainbow(amount); return;
    case BOOSTER_TYPE::BEGIN_BOMB_BREAKER: data.SaveBeginBombBreaker(amount); return;
    case BOOSTER_TYPE::NONE: return;
  }
}

// Slot 1..3 of the level dialog for a start type.
int StartSlot(BOOSTER_TYPE type) {
  // BEGIN_FIVE_MOVES gives 1. The other two start types get 2 and 3 only while their enumerators
  // follow it directly.
  return static_cast<int>(type) - static_cast<int>(BOOSTER_TYPE::BEGIN_FIVE_MOVES) + 1;
}

}  // namespace

bool UI_Booster::IsInLevelType(BOOSTER_TYPE type) noexcept {
  // Depends on the enum's order: the in-level types must fill the range from SINGLE_BREAKER to
  // OVEN_BREAKER, with no start type in between.
  return type >= BOOSTER_TYPE::SINGLE_BREAKER && type <= BOOSTER_TYPE::OVEN_BREAKER;
}

UI_Booster::Offer UI_Booster::OfferOf(BOOSTER_TYPE type, int package) {
  const Configuration* config = Configuration::instance;
  if (config == nullptr || (package != 1 && package != 2)) return {};
  const Prices prices = PricesOf(*config, type);
  // PricesOf already gives zeros for NONE, but without this test the offer would still carry the
  // pack's amount.
  if (type == BOOSTER_TYPE::NONE) return {};
  return package == 1 ? Offer{prices.small, config->package1Amount} : Offer{prices.large, config->package2Amount};
}

void UI_Booster::Start() {
  if (cost1 != nullptr) cost1->text = std::to_string(OfferOf(booster, 1).price);
  if (cost2 != nullptr) cost2->text = std::to_string(OfferOf(booster, 2).price);
}

void UI_Booster::ButtonClickAudio() { SFXManager::instance().PlaySingleSound("ButtonClickAudio"); }

void UI_Booster::BuyButtonClick(int package) {
  ButtonClickAudio();
  if (clicking) return;
  // Set before the coins are checked, so a click that ends in the shop or in a failed save also
  // blocks buying for the debounce time. Clicks in that time still make their sound.
  clicking = true;
  StartRoutine(ReleaseClickAfterDebounce(), "Debounce");

  const Offer offer = OfferOf(booster, package);
  CoreData* data = CoreData::instance;
  if (data == nullptr) return;
  // Coins equal to the price are enough: 100 coins pay for a pack of 100 and leave 0.
  if (data->GetPlayerCoin() < offer.price) {
    if (shopPopup != nullptr) shopPopup->OpenPopup();
    return;
  }
  // On failure the dialog stays open, so the player can try again once the debounce is over.
  if (!PayAndStore(offer)) return;

  if (IsInLevelType(booster)) {
    if (Booster::instance != nullptr) Booster::instance->PurchaseDialogClosed(booster, true, offer.amount);
    Close();
    return;
  }
  // The purchase is already paid at this point, so a missing level dialog only skips showing and
  // selecting the booster.
  if (UI_Level* dialog = UI_Level::Find()) {
    dialog->ShowBought(StartSlot(booster), offer.amount);
    dialog->BeginBoosterClick(StartSlot(booster));
  }
  // Closing can destroy this object, so the step after it uses no members.
  Close();
  if (MapScene* map = MapScene::Find()) map->UpdateCoinAmountLabel();
}

bool UI_Booster::PayAndStore(const Offer& offer) {
  // The caller has to make sure that CoreData::instance is not null.
  CoreData& data = *CoreData::instance;
  const std::int32_t coinsBefore = data.playerCoin;
  try {
    data.SavePlayerCoin(coinsBefore - offer.price);
  } catch (const std::exception& error) {
    // The setter may have changed the coins in memory before it threw. With 500 coins and a price
    // of 120 it was given 380, and this line returns to 500, so a later save does not charge for a
    // purchase that never happened.
    data.playerCoin = coinsBefore;
    engine::log::Error(std::string("booster purchase: nothing bought, the coins could not be saved: ") + error.what());
    FloatingTextManager::Show(LifePopup::kSaveFailed);
    return false;
  }
  SFXManager::instance().PlaySingleSound("CoinPayAudio");
  try {
    StoreCount(data, booster, offer.amount);
  } catch (const std::exception& error) {
    // The coins are already stored as paid; the boosters stay in memory and go out with
    // the next save, so the player is not charged for nothing.
    engine::log::Error(std::string("booster purchase: the boosters could not be saved yet: ") + error.what());
  }
  // Also reached when only the booster save threw, so the caller goes on as after any paid
  // purchase.
  return true;
}

engine::Routine UI_Booster::ReleaseClickAfterDebounce() {
  // Counts real time, so a slowed or paused game clock does not keep the button blocked.
  co_await engine::WaitForSecondsRealtime(kDebounceSeconds);
  clicking = false;
}

void UI_Booster::CloseButtonClick() {
  ButtonClickAudio();
  // The booster bar gets an answer for a cancelled purchase too, with false and an amount of 0.
  if (IsInLevelType(booster) && Booster::instance != nullptr) {
    Booster::instance->PurchaseDialogClosed(booster, false, 0);
  }
  Close();
}

void UI_Booster::Close() {
  // A Popup on the same object does its own closing; without one the dialog object is destroyed
  // directly.
  if (Popup* popup = GetComponent<Popup>()) {
    popup->Close();
  } else {
    engine::Destroy(gameObject());
  }
}

}  // namespace game
