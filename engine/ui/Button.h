#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Fires `onClick` when the player presses and releases it while it is interactable.
class Button : public Selectable {
 public:
  UiEvent<> onClick;

  void OnPointerClick(const PointerEventData& data) override;
  // Clicks it from code (as a test or a tutorial does); ignored when not interactable.
  void Press();
};

}  // namespace engine
