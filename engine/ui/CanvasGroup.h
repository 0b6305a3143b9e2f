#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Fades and disables a whole branch of UI at once: `alpha` (0..1) multiplies the
// opacity of every graphic below it, `interactable` false makes every selectable below
// it ignore the pointer, `blocksRaycasts` false lets the pointer pass through. Nested
// groups combine.
class CanvasGroup final : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace engine
