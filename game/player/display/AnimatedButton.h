#pragma once

#include "engine/routine/Routine.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace game {

// A button that plays its "Pressed" animation and fires onClick 0.1 s of real time later,
// so the press is seen before its action. The pressed look lasts those 0.1 s, however
// short the touch: the face squashes a little (a punch of its scale that returns to the
// scale it had) and its target graphic takes the pressed tint. Presses count only while
// `interactable` is set and the element is active.
class AnimatedButton : public engine::Selectable {
 public:
  static constexpr float kClickDelay = 0.1f;  // seconds, real time

  bool interactable = true;
  engine::UiEvent<> m_OnClick;
  engine::UiEvent<>& onClick() noexcept { return m_OnClick; }

  // Sets `interactable` and the selectable's own state with it, so that a button that
  // takes no presses also looks it.
  void SetInteractable(bool pressable);

  void OnPointerDown(const engine::PointerEventData& data) override;
  // The same press from code (tests, the tutorial).
  void Press();
  // True from a press until its click fires.
  [[nodiscard]] bool showsPress() const noexcept { return showsPress_; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  bool showsPress_ = false;
  engine::Routine FireAfterPress();
};

}  // namespace game
