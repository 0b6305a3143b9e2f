#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

class PopupOpener;
class SceneTransition;

// The lose popup: back to the map, replay, keep playing with 10 moves or skip the level,
// each of the last two for coins. Without the coins the player is told "Not enough
// coins!" and nothing changes. Main thread only.
class UILosePopup : public engine::Component {
 public:
  static constexpr const char* kNotEnoughCoins = "Not enough coins!";

  SceneTransition* toMap = nullptr;
  engine::Text* coinText = nullptr;
  engine::Text* keepCost = nullptr;
  engine::Text* skipCost = nullptr;
  PopupOpener* shopPopup = nullptr;

  void ExitButtonClick();
  void ReplayButtonClick();
  void SkipButtonClick();
  void KeepButtonClick();
  void RefreshCoinText();

 protected:
  void Start() override;

 private:
  void GoToMap();
};

}  // namespace game
