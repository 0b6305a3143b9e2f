#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// The touch-to-world step: which scene object a screen point lands on.
class WorldPointer {
 public:
  // The main camera's world point under `screen` (logical pixels), then the topmost
  // collider there (Physics2D::OverlapPoint); its object, or null when there is no main
  // camera or nothing is hit.
  [[nodiscard]] static GameObject* HitTest(Vec2 screen);
  // The object under a press that began this frame, unless the UI took the press; null
  // otherwise.
  [[nodiscard]] static GameObject* PressedObject();
};

}  // namespace engine
