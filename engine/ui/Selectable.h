#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// Colours multiplied into the target graphic's tint in each state.
struct ColorBlock {
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

// Base of the elements the player presses: buttons, toggles, sliders, input fields.
// While the pointer holds it, its target graphic (by default the first graphic on its
// object) shows the pressed colour; when not interactable (itself, or a canvas group
// above it) it shows the disabled colour and ignores the pointer, though it still
// covers what is behind it.
class Selectable : public Component, public PointerHandler {
 public:
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  [[nodiscard]] bool interactable() const noexcept { return interactable_; }
  void SetInteractable(bool interactable);
  // Itself and every canvas group above it interactable, and active and enabled.
  [[nodiscard]] bool IsInteractable() const;
  [[nodiscard]] bool isPressed() const noexcept { return pressed_; }

  [[nodiscard]] bool HandlesPress() const override { return true; }
  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void ApplyTint();

 private:
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace engine
