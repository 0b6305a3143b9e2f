#pragma once

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "game/tutorial/HelpOverlay.h"

namespace engine {
class Image;
}  // namespace engine

namespace game {

// The component of a tutorial overlay: its button and mask handlers, the looping arrow,
// and the opening of its mask kept over what the player is meant to press.
class HelpPopup : public engine::Component {
 public:
  engine::Image* arrow = nullptr;  // the pointer arrow; null when the overlay has none

  // Presses on the buttons and the mask keep the board from taking them.
  void NextButtonDown();
  void NextButtonUp();
  void SkipButtonDown();
  void SkipButtonUp();
  void MaskDown();
  void MaskUp();

  // Set by the template builder before the first frame.
  void Configure(HelpOverlay overlay, std::array<engine::Image*, 4> maskPanels);
  [[nodiscard]] const HelpOverlay& overlay() const noexcept { return overlay_; }
  // The group an opening over the board's largest group chose when it opened.
  [[nodiscard]] const std::vector<std::pair<int, int>>& groupCells() const noexcept { return groupCells_; }
  // The opening in screen pixels, when the overlay has one and its target is found now.
  [[nodiscard]] std::optional<engine::PixelRect> OpeningOnScreen() const;
  // Places the mask panels around the opening and the arrow beside it, for the screen
  // and board as they are now.
  void Layout();

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void StartArrowLoop(engine::GameObject* object) const;
  void PlaceArrow(const std::optional<engine::UiRect>& hole);
  // The opening's cells when it opens over board cells; empty otherwise.
  [[nodiscard]] const std::vector<std::pair<int, int>>& OpeningCells() const;
  // Covers the cells inside the opening's rectangle that are not the opening's own, so
  // that only the cells meant to be touched show and take presses.
  void PlaceFillers(engine::RectTransform* root);
  [[nodiscard]] std::vector<std::pair<int, int>> CoveredCells() const;
  engine::Image* Filler(std::size_t index);
  void HideSelf();
  void Swallow();
  void Release();
  [[nodiscard]] bool LevelOver() const;

  HelpOverlay overlay_;
  std::array<engine::Image*, 4> maskPanels_{};  // above, below, left and right of the opening
  std::vector<engine::Image*> fillers_;          // over the other cells inside the opening
  std::vector<std::pair<int, int>> coveredCells_;  // the cells the fillers cover
  bool coveredFound_ = false;
  std::vector<std::pair<int, int>> groupCells_;  // the group chosen when the overlay opened
  int movesAtStart_ = -1;                        // the board's moves left when it opened
  bool holding_ = false;                         // a press of this overlay swallows touches
};

// Forwards the pointer press and release of a mask panel or an overlay button.
class HelpPressArea : public engine::Component, public engine::PointerHandler {
 public:
  std::function<void()> onDown;
  std::function<void()> onUp;

  [[nodiscard]] bool HandlesPress() const override { return true; }
  void OnPointerDown(const engine::PointerEventData&) override {
    if (onDown) onDown();
  }
  void OnPointerUp(const engine::PointerEventData&) override {
    if (onUp) onUp();
  }
};

}  // namespace game
