#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace game {

// Opens one dialog from its template. The dialogs themselves come with the popup
// issue; until then a missing template still yields a placeholder object named as the
// dialog would be ("<name>(Clone)"), so that code closing a popup by name works.
class PopupOpener : public engine::Component {
 public:
  std::string popupTemplate;  // resource path, e.g. "Prefabs/Play/Popups/WinPopup"

  virtual void OpenPopup();

  // How many times this opener opened its dialog.
  [[nodiscard]] int openCount() const noexcept { return openCount_; }

 private:
  int openCount_ = 0;
};

}  // namespace game
