/*
 * Swaps the title canvas for the map canvases, either on request or straight away at start when
 * the title is to be skipped. Start goes through PlayButtonClick for this, so both ways end in the
 * same state.
 */
#include "game/map/MenuController.h"

#include "engine/scene/GameObject.h"
#include "game/board/StageLoader.h"
#include "game/common/Configuration.h"
#include "game/player/display/UISettingsPopup.h"
#include "game/player/sound/SFXManager.h"
#include "game/player/transitions/Transition.h"

namespace game {

void MenuController::Start() {
  if (Configuration::instance == nullptr) return;
  // Coming back from a level the player goes on with the map, not the title.
  const bool fromLevel = StageLoader::instance != nullptr && StageLoader::instance->Stage != 0;
  // Without a stored preference the default 0 applies, and the title stays up.
  if (fromLevel || Configuration::instance->preferenceStore().GetInt(UISettingsPopup::kCanvasPreference, 0) == 1) {
    PlayButtonClick();
  }
}

void MenuController::PlayButtonClick() {
  if (menuCanvas != nullptr) menuCanvas->SetActive(false);
  if (mapCanvas != nullptr) mapCanvas->SetActive(true);
  if (additionalCanvas != nullptr) additionalCanvas->SetActive(true);
}

void MenuScene::PlayButtonClick() {
  SFXManager::instance().PlaySingleSound("ButtonClickAudio");
  if (transition != nullptr) transition->PerformTransition();
}

}  // namespace game
