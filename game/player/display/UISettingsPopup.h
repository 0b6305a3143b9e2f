#pragma once

#include <optional>

#include "engine/scene/Component.h"
#include "game/common/GameEnums.h"

namespace game {

class SceneTransition;

// The in-level settings popup: back to the map, replay, the sound switches, or close
// and play on. It does not pause the board: closing asks the board to return to the
// state it found on opening, and the board may refuse (during its own pre-win autoplay,
// for one). Main thread only.
class UISettingsPopup : public engine::Component {
 public:
  static constexpr const char* kCanvasPreference = "canvas";

  SceneTransition* toMap = nullptr;

  void GoToMap();
  void Replay();
  void CloseButtonClick();
  void ButtonClickAudio();

  // The board's state when the popup opened; empty without a board.
  [[nodiscard]] std::optional<GAME_STATE> FoundState() const noexcept { return found_; }

 protected:
  void Awake() override;

 private:
  std::optional<GAME_STATE> found_;
};

}  // namespace game
