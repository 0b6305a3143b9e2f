#include "game/player/display/UISettingsPopup.h"

#include "engine/scene/GameObject.h"
#include "engine/storage/Preferences.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/player/display/Popup.h"
#include "game/player/sound/SFXManager.h"
#include "game/player/transitions/Transition.h"

namespace game {

void UISettingsPopup::ButtonClickAudio() { SFXManager::instance().PlaySingleSound("ButtonClickAudio"); }

void UISettingsPopup::GoToMap() {
  ButtonClickAudio();
  if (toMap != nullptr) toMap->PerformTransition();
}

void UISettingsPopup::Replay() {
  ButtonClickAudio();
  if (Configuration::instance != nullptr && StageLoader::instance != nullptr) {
    Configuration::instance->autoPopup = StageLoader::instance->Stage;
  }
  if (toMap != nullptr) toMap->PerformTransition();
}

void UISettingsPopup::CloseButtonClick() {
  ButtonClickAudio();
  engine::Preferences& preferences = engine::Preferences::Shared();
  preferences.SetInt(kCanvasPreference, 1);
  if (itemGrid* board = itemGrid::instance) board->state = GAME_STATE::WAITING_USER_SWAP;
  if (Popup* popup = GetComponent<Popup>()) popup->Close();
}

}  // namespace game
