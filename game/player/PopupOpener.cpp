/*
 * Instantiates the dialog's template, or creates a bare placeholder object when none is
 * registered; the call is counted either way.
 */
#include "game/player/PopupOpener.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"

namespace game {

void PopupOpener::OpenPopup() {
  ++openCount_;
  if (engine::Resources::HasTemplate(popupTemplate)) {
    engine::Resources::Instantiate(popupTemplate);
    return;
  }
  const auto slash = popupTemplate.rfind('/');
  // "Prefabs/Play/Popups/WinPopup" gives "WinPopup"; a path without a slash is used whole.
  const std::string name = slash == std::string::npos ? popupTemplate : popupTemplate.substr(slash + 1);
  engine::GameObject::Create(name + "(Clone)");
  engine::log::Debug("PopupOpener: no template at \"" + popupTemplate + "\", opened a placeholder");
}

}  // namespace game
