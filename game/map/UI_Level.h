#pragma once

#include <array>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class PopupOpener;
class SceneTransition;

// The level dialog ("LevelPopup"): the level, its stars and goal, the three start
// boosters (slot 1 extra moves, 2 rainbow, 3 bomb) to choose or buy, and the play button
// that spends a life and goes to the board. Main thread only.
class UI_Level : public engine::Component {
 public:
  static constexpr const char* kObjectName = "LevelPopup(Clone)";

  engine::Text* levelText = nullptr;
  engine::Image* star1 = nullptr;
  engine::Image* star2 = nullptr;
  engine::Image* star3 = nullptr;
  engine::Image* tick1 = nullptr;
  engine::Image* tick2 = nullptr;
  engine::Image* tick3 = nullptr;
  engine::Image* add1 = nullptr;
  engine::Image* add2 = nullptr;
  engine::Image* add3 = nullptr;
  engine::Text* number1 = nullptr;
  engine::Text* number2 = nullptr;
  engine::Text* number3 = nullptr;
  engine::Text* targetText = nullptr;
  SceneTransition* transition = nullptr;
  PopupOpener* beginBooster1Popup = nullptr;
  PopupOpener* beginBooster2Popup = nullptr;
  PopupOpener* beginBooster3Popup = nullptr;
  bool avaialbe1 = false;
  bool avaialbe2 = false;
  bool avaialbe3 = false;
  engine::Image* booster1 = nullptr;
  engine::Image* booster2 = nullptr;
  engine::Image* booster3 = nullptr;
  engine::GameObject* locked1 = nullptr;
  engine::GameObject* locked2 = nullptr;
  engine::GameObject* locked3 = nullptr;
  engine::Text* lockedText1 = nullptr;
  engine::Text* lockedText2 = nullptr;
  engine::Text* lockedText3 = nullptr;

  // The open level dialog; null when none is open.
  [[nodiscard]] static UI_Level* Find();

  void PlayButtonClick();
  // Slot 1..3: nothing when locked; the purchase dialog when none is owned; otherwise
  // selects or unselects the start booster.
  void BeginBoosterClick(int booster);
  void ButtonClickAudio();
  // The owned count shown on slot 1..3 after a purchase.
  void ShowBought(int booster, int amount);

 protected:
  void Start() override;

 private:
  struct Slot {
    engine::Image* tick;
    engine::Image* add;
    engine::Text* number;
    PopupOpener* popup;
    bool* available;
    engine::Image* image;
    engine::GameObject* locked;
    engine::Text* lockedText;
    bool* selected;  // the Configuration flag
    int owned;
    int requiredLevel;
  };
  [[nodiscard]] Slot SlotOf(int booster);
  void ShowSlot(int booster, int stage);
};

}  // namespace game
