#include "game/player/display/UILosePopup.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/player/save/CoreData.h"
#include "game/common/FloatingTextManager.h"
#include "game/player/display/Popup.h"
#include "game/player/sound/SFXManager.h"
#include "game/player/transitions/Transition.h"
#include "game/player/display/UITop.h"

namespace game {
namespace {

int CurrentStage() { return StageLoader::instance != nullptr ? StageLoader::instance->Stage : 0; }
int Coins() { return CoreData::instance != nullptr ? CoreData::instance->GetPlayerCoin() : 0; }
void Click() { SFXManager::instance().PlaySingleSound("ButtonClickAudio"); }

}  // namespace

void UILosePopup::Start() {
  RefreshCoinText();
  const Configuration* config = Configuration::instance;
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
  SFXManager::instance().PlaySingleSound("CoinPayAudio");
  data->SavePlayerCoin(data->GetPlayerCoin() - config->keepPlayingCost);
  RefreshCoinText();
  if (itemGrid* board = itemGrid::instance) {
    board->moveLeft = 10;
    board->state = GAME_STATE::WAITING_USER_SWAP;
    board->lockSwap = false;
  }
  config->touchIsSwallowed = false;
  if (Popup* popup = GetComponent<Popup>()) {
    popup->Close();
  } else {
    engine::Destroy(gameObject());
  }
}

void UILosePopup::SkipButtonClick() {
  Click();
  Configuration* config = Configuration::instance;
  CoreData* data = CoreData::instance;
  if (config == nullptr || data == nullptr || data->GetPlayerCoin() < config->skipLevelCost) {
    FloatingTextManager::Show(kNotEnoughCoins);
    return;
  }
  SFXManager::instance().PlaySingleSound("CoinPayAudio");
  data->SavePlayerCoin(data->GetPlayerCoin() - config->skipLevelCost);
  RefreshCoinText();
  if (itemGrid* board = itemGrid::instance) board->SaveLevelInfo();
  config->autoPopup = CurrentStage() + 1;
  GoToMap();
}

}  // namespace game
