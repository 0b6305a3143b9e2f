#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace game {

// An invisible graphic that takes every touch on the area it covers, so that nothing
// below it receives one. It draws nothing at all (no mesh, texture or material).
class UIBlock final : public engine::Graphic {
 public:
  UIBlock() { raycastTarget = true; }

  // Every point of the covered area counts as a hit.
  [[nodiscard]] bool IsRaycastLocationValid(engine::Vec2 /*screenPoint*/) const { return true; }
  void Draw(const engine::UiDrawContext& /*context*/) override {}
};

}  // namespace game
