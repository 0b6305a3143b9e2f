#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/board/Effects.h"
#include "game/common/GameEnums.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class itemGrid;
class PopupOpener;

// The in-level booster bar under the board: which buttons are shown, arming and
// disarming, and the owned counts (it hears the board's BoosterSpent and takes one from
// the count). One instance: the first wins, a later one removes its own object.
class Booster : public engine::Component, public BoardPresenter {
 public:
  static Booster* instance;

  engine::Ref<itemGrid> board;
  engine::Ref<engine::GameObject> singleBooster, rowBooster, columnBooster, rainbowBooster, ovenBooster;
  // Shown while that booster is armed; each a child of its button.
  engine::Ref<engine::GameObject> singleActive, rowActive, columnActive, rainbowActive, ovenActive;
  engine::Ref<engine::Text> singleAmount, rowAmount, columnAmount, rainbowAmount, ovenAmount;
  engine::Ref<PopupOpener> singleBoosterPopup, rowBoosterPopup, columnBoosterPopup, rainbowBoosterPopup,
      ovenBoosterPopup;
  // The "+" badge shown instead of the count when none is owned; a child of its button.
  engine::Ref<engine::GameObject> singlePlus, rowPlus, columnPlus, rainbowPlus, ovenPlus;

  void SingleBoosterClick();
  void RowBoosterClick();
  void ColumnBoosterClick();
  void RainbowBoosterClick();
  void OvenBoosterClick();

  // The board waits while the purchase dialog of `check` (1..5) opens.
  void ShowPopup(BOOSTER_TYPE check);
  // Arms an in-level booster (1..5) on the board; other values do nothing.
  void ActiveBooster(BOOSTER_TYPE check);
  // Disarms it.
  void CancelBooster(BOOSTER_TYPE check);
  // Writes an owned count into the booster's amount label.
  void ShowAmount(BOOSTER_TYPE type, int amount);
  // The booster's purchase dialog closed: when `bought`, its label shows `amount` and the
  // booster is armed; either way the board takes touches again.
  void PurchaseDialogClosed(BOOSTER_TYPE type, bool bought, int amount);

  // The button of an in-level booster; null for other values.
  [[nodiscard]] engine::GameObject* ButtonOf(BOOSTER_TYPE type) const;
  // The buttons shown now, in bar order.
  [[nodiscard]] std::vector<BOOSTER_TYPE> ShownBoosters() const;
  // The screen point (logical pixels, top-left origin) of the button's centre when it is
  // shown and can be pressed now; nothing otherwise.
  [[nodiscard]] std::optional<engine::Vec2> PressablePoint(BOOSTER_TYPE type) const;
  // How many purchase dialogs the bar has opened in this scene.
  [[nodiscard]] int PurchaseDialogsOpened() const;

  void OnLevelEvent(const LevelEvent& event) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Parts {
    engine::GameObject* button = nullptr;
    engine::GameObject* active = nullptr;
    engine::Text* amount = nullptr;
    PopupOpener* popup = nullptr;
    engine::GameObject* plus = nullptr;
  };
  [[nodiscard]] Parts PartsOf(BOOSTER_TYPE type) const;
  void BoosterClick(BOOSTER_TYPE type);
  void SetOthersInteractable(BOOSTER_TYPE type, bool interactable);
  void BoosterComplete(BOOSTER_TYPE used);
  void LayOutShownButtons();
  engine::Routine FitAfterBoard();
  void FitBesideBoard();
  void MoveTutorialUnderBar();
  [[nodiscard]] int OwnedCount(BOOSTER_TYPE type) const;
};

}  // namespace game
