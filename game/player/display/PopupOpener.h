#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class Popup;

// Opens one dialog from its template under the scene's canvas "Canvas", behind a dimming
// layer. A path with no template still opens an object named as the dialog would be
// ("<last path segment>(Clone)"), so that code closing a popup by name keeps working and
// the miss is logged. Main thread only.
class PopupOpener : public engine::Component {
 public:
  static constexpr const char* kCanvasName = "Canvas";

  std::string popupTemplate;  // resource path, e.g. "Prefabs/Play/Popups/WinPopup"
  engine::Ref<engine::GameObject> m_canvas;

  // The opened dialog (null for a placeholder or when no canvas exists).
  virtual engine::GameObject* OpenPopup();

  // How many times this opener opened its dialog.
  [[nodiscard]] int openCount() const noexcept { return openCount_; }
  [[nodiscard]] engine::GameObject* lastOpened() const noexcept { return lastOpened_.get(); }

 protected:
  void Start() override;

 private:
  int openCount_ = 0;
  engine::Ref<engine::GameObject> lastOpened_;
};

}  // namespace game
