#pragma once

#include "engine/scene/Component.h"

namespace game {

class PopupOpener;

// The in-level settings button: opens the settings popup.
class UISettings : public engine::Component {
 public:
  PopupOpener* settingsPopup = nullptr;

  void SettingsClick();
};

}  // namespace game
