/*
 * Logs the click, plays the button sound and then opens the popup; with no popup set, the sound
 * still plays.
 */
#include "game/player/display/UISettings.h"

#include "engine/core/Log.h"
#include "game/player/display/PopupOpener.h"
#include "game/player/sound/SFXManager.h"

namespace game {

void UISettings::SettingsClick() {
  engine::log::Info("setting button clicked");
  SFXManager::instance().PlaySingleSound("ButtonClickAudio");
  if (settingsPopup != nullptr) settingsPopup->OpenPopup();
}

}  // namespace game
