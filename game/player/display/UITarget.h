#pragma once

#include <array>
#include <string>

#include "engine/scene/Component.h"
#include "game/board/Effects.h"
#include "game/common/GameEnums.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// The in-level target panel: up to four goals, each an icon, the amount still wanted and a
// tick once it is met. The amount label counts down as the board's TargetCounted events
// arrive (a flight landing on the icon), so it lags the board's own count by the pieces
// still in the air. Slots are set up from StageLoader at Start; a score goal has no slot. The icon objects are named "Target1".."Target4", and each
// keeps its Transform at the world point under its centre (main camera), so that flights
// of collected pieces land on it. The component sits on the panel, whose width it sets
// from the goals shown. Main thread only.
class UITarget : public engine::Component, public BoardPresenter {
 public:
  static constexpr float kSlotSpacing = 120.0f;  // canvas units between slot centres
  static constexpr float kPanelMargin = 20.0f;   // canvas units beside the outer slots
  engine::Image* target1 = nullptr;
  engine::Image* target2 = nullptr;
  engine::Image* target3 = nullptr;
  engine::Image* target4 = nullptr;
  engine::Text* target1Amount = nullptr;
  engine::Text* target2Amount = nullptr;
  engine::Text* target3Amount = nullptr;
  engine::Text* target4Amount = nullptr;
  engine::Image* target1Tick = nullptr;
  engine::Image* target2Tick = nullptr;
  engine::Image* target3Tick = nullptr;
  engine::Image* target4Tick = nullptr;
  // The panel's picture when it shows 1..4 goals, drawn for that width so its rounded
  // ends keep their shape; an empty entry keeps the designed picture.
  std::array<std::string, 4> panelSprites{};

  struct IconLook {
    std::string templatePath;  // empty: no icon for this type and colour
    float scale = 0.0f;        // 0: the icon's scale is left unchanged
  };
  // The icon template and scale of a goal of `type` and `color`.
  [[nodiscard]] static IconLook IconFor(TARGET_TYPE type, int color);

  // The picture of a goal's icon: its template's sprite, else the goal picture of the
  // game's art; empty when there is none.
  [[nodiscard]] static std::string IconSprite(TARGET_TYPE type, int color);

  // One less on slot `target` (1..4); at 0 or less the label hides and the tick shows.
  // A slot that shows no goal is left alone.
  void UpdateTargetAmount(int target);

  void OnLevelEvent(const LevelEvent& event) override;

  // The amount label of slot 1..4 as shown; -1 when hidden or missing.
  [[nodiscard]] int ShownAmount(int slot) const;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Slot {
    engine::Image* icon;
    engine::Text* amount;
    engine::Image* tick;
  };
  [[nodiscard]] Slot SlotAt(int slot) const;
  void SetUpSlot(int slot, TARGET_TYPE type, int amount, int color);
  // Spreads the shown slots evenly about the panel's centre and makes the panel as wide
  // as they need; a panel with no goal to show (a score level) hides its background.
  void FitPanelToShownSlots();
};

}  // namespace game
