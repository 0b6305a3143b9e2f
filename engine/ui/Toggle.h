#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// An on/off switch: a click flips `isOn`; `graphic` (the check mark) is shown only while
// on. `onValueChanged` fires with the new state whenever it changes.
class Toggle final : public Selectable {
 public:
  Ref<Graphic> graphic;
  UiEvent<bool> onValueChanged;

  [[nodiscard]] bool isOn() const noexcept { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEventData& data) override;

 protected:
  void OnEnable() override;

 private:
  void ShowGraphic();

  bool isOn_ = true;
};

}  // namespace engine
