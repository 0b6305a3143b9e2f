#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

class PopupOpener;
class SceneTransition;

// The lose popup: back to the map, replay, keep playing with 10 moves or skip the level,
// each of the last two for coins. The board grants the moves and records a skipped
// level; the popup only pays and asks. Without the coins the player is told "Not enough
// coins!"; when the coins cannot be saved they stay with the player, who is told so,
// and the popup stays open. Main thread only.
class UILosePopup : public engine::Component {
 public:
  static constexpr const char* kNotEnoughCoins = "Not enough coins!";
  static constexpr const char* kNoMoveEver = "No move can be made on this board.";
  static constexpr int kKeepPlayingMoves = 10;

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
  // Lowers the coins by `cost` and saves them; false, with the coins as they were and
  // the player told, when the save fails.
  bool Pay(int cost);
  void Close();
};

}  // namespace game
