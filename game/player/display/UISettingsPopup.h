#pragma once

#include "engine/scene/Component.h"

namespace game {

class SceneTransition;

// The in-level pause popup: back to the map, replay, or close and play on.
class UISettingsPopup : public engine::Component {
 public:
  static constexpr const char* kCanvasPreference = "canvas";

  SceneTransition* toMap = nullptr;

  void GoToMap();
  void Replay();
  void CloseButtonClick();
  void ButtonClickAudio();
};

}  // namespace game
