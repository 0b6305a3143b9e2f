#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider2D;

class Physics2D {
 public:
  // The enabled collider on an active object that contains the world point and is drawn
  // topmost: the sprite renderer on its object decides by the drawing order (a collider
  // without a renderer counts as drawn first); among equals the one enabled last wins.
  // Null when nothing is hit.
  [[nodiscard]] static Collider2D* OverlapPoint(Vec2 worldPoint);
};

}  // namespace engine
