/*
 * Keeps the board state found on Awake and hands it back on close, while both ways out of the
 * level run the same transition.
 */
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

void UISettingsPopup::Awake() {
  // Without a board the optional stays empty, and CloseButtonClick then asks for no state.
  if (const itemGrid* board = itemGrid::instance) found_ = board->state;
}

void UISettingsPopup::ButtonClickAudio() { SFXManager::instance().PlaySingleSound("ButtonClickAudio"); }

void UISettingsPopup::GoToMap() {
  ButtonClickAudio();
  if (toMap != nullptr) toMap->PerformTransition();
}

void UISettingsPopup::Replay() {
  ButtonClickAudio();
  if (Configuration::instance != nullptr && StageLoader::instance != nullptr) {
    // Replay differs from GoToMap only in this stage number, which must be left in Configuration
    // before the transition starts.
    Configuration::instance->autoPopup = StageLoader::instance->Stage;
  }
  if (toMap != nullptr) toMap->PerformTransition();
}

void UISettingsPopup::CloseButtonClick() {
  ButtonClickAudio();
  // The store the rest of the game reads, which is the shared one in the app.
  engine::Preferences& preferences =
      Configuration::instance != nullptr ? Configuration::instance->preferenceStore() : engine::Preferences::Shared();
  preferences.SetInt(kCanvasPreference, 1);
  itemGrid* board = itemGrid::instance;
  // Both checks count: the board may have come or gone since Awake filled `found_`.
  if (board != nullptr && found_.has_value()) board->ReturnToState(*found_);
  if (Popup* popup = GetComponent<Popup>()) popup->Close();
}

}  // namespace game
