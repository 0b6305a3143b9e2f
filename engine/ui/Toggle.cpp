/*
 * Keeps a stored on/off state and its graphic in step, notifying listeners last, when both are
 * already updated.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  // isOn_ may not have passed through a setter yet.
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (graphic) graphic->SetEnabled(isOn_);
}

}  // namespace engine
