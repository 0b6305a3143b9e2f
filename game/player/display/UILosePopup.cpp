/*
 * Handles the choices after a lost level: buy more moves, buy a skip, replay, or leave for the
 * map. Both purchases check the balance first, then go through Pay, which saves the new balance or
 * restores the old one. Keeping on playing closes the popup over the same board; the other choices
 * leave through the transition, and replay and skip first store a stage number in Configuration.
 */
#include "game/player/display/UILosePopup.h"

#include <cstdint>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/player/save/CoreData.h"
#include "game/common/FloatingTextManager.h"
#include "game/player/display/Popup.h"
#include "game/player/lives/LifePopup.h"
#include "game/player/sound/SFXManager.h"
#include "game/player/transitions/Transition.h"

namespace game {
namespace {

int CurrentStage() { return StageLoader::instance != nullptr ? StageLoader::instance->Stage : 0; }
int Coins() { return CoreData::instance != nullptr ? CoreData::instance->GetPlayerCoin() : 0; }
void Click() { SFXManager::instance().PlaySingleSound("ButtonClickAudio"); }

}  // namespace

void UILosePopup::Start() {
  RefreshCoinText();
  const Configuration* config = Configuration::instance;
  // Without a Configuration the label reads 0, but that is no free offer: KeepButtonClick and
  // SkipButtonClick both refuse in that case.
  if (keepCost != nullptr) keepCost->text = std::to_string(config != nullptr ? config->keepPlayingCost : 0);
  if (skipCost != nullptr) skipCost->text = std::to_string(config != nullptr ? config->skipLevelCost : 0);
}

void UILosePopup::RefreshCoinText() {
  if (coinText != nullptr) coinText->text = std::to_string(Coins());
}

void UILosePopup::GoToMap() {
  if (toMap != nullptr) toMap->PerformTransition();
}

void UILosePopup::ExitButtonClick() {
  Click();
  GoToMap();
}

void UILosePopup::ReplayButtonClick() {
  Click();
  if (Configuration::instance != nullptr) Configuration::instance->autoPopup = CurrentStage();
  GoToMap();
}

void UILosePopup::KeepButtonClick() {
  Click();
  Configuration* config = Configuration::instance;
  CoreData* data = CoreData::instance;
  if (config == nullptr || data == nullptr || data->GetPlayerCoin() < config->keepPlayingCost) {
    FloatingTextManager::Show(kNotEnoughCoins);
    return;
  }
  itemGrid* board = itemGrid::instance;
  if (board == nullptr) {
    engine::log::Error("keep playing: there is no board to play on");
    return;
  }
  // The board is asked before any coins are taken, so a refusal costs the player nothing.
  switch (board->KeepPlayingRefusalReason()) {
    case itemGrid::KeepPlayingRefusal::None:
      break;
    case itemGrid::KeepPlayingRefusal::NoMoveEver:
      FloatingTextManager::Show(kNoMoveEver);
      return;
    case itemGrid::KeepPlayingRefusal::LevelNotEnded:
      engine::log::Error("keep playing: the level has not been lost");
      return;
  }
  // Pay has already told the player when it fails; the popup stays open for another try.
  if (!Pay(config->keepPlayingCost)) return;
  SFXManager::instance().PlaySingleSound("CoinPayAudio");
  RefreshCoinText();
  // Asked right after the same check in the same frame, so the board takes it.
  if (!board->KeepPlaying(kKeepPlayingMoves)) engine::log::Error("keep playing: the board refused the moves");
  Close();
}

void UILosePopup::SkipButtonClick() {
  Click();
  Configuration* config = Configuration::instance;
  CoreData* data = CoreData::instance;
  if (config == nullptr || data == nullptr || data->GetPlayerCoin() < config->skipLevelCost) {
    FloatingTextManager::Show(kNotEnoughCoins);
    return;
  }
  if (!Pay(config->skipLevelCost)) return;
  SFXManager::instance().PlaySingleSound("CoinPayAudio");
  RefreshCoinText();
  // The level info is saved and the next stage noted before leaving: from stage 12, autoPopup
  // becomes 13.
  if (itemGrid* board = itemGrid::instance) board->SaveLevelInfo();
  config->autoPopup = CurrentStage() + 1;
  GoToMap();
}

// Callers must have checked that CoreData exists and the balance covers the cost. With 100 coins
// and a cost of 70, 30 is saved and true returned.
bool UILosePopup::Pay(int cost) {
  CoreData& data = *CoreData::instance;
  const std::int32_t coinsBefore = data.playerCoin;
  try {
    data.SavePlayerCoin(coinsBefore - cost);
  } catch (const std::exception& error) {
    // Puts the old balance back in memory, so a failed save leaves the player with the same coins
    // as before.
    data.playerCoin = coinsBefore;
    engine::log::Error(std::string("lose popup: nothing bought, the coins could not be saved: ") + error.what());
    FloatingTextManager::Show(LifePopup::kSaveFailed);
    return false;
  }
  return true;
}

// An object without a Popup has no closing animation to play and is destroyed directly.
void UILosePopup::Close() {
  if (Popup* popup = GetComponent<Popup>()) {
    popup->Close();
  } else {
    engine::Destroy(gameObject());
  }
}

}  // namespace game
