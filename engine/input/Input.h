#pragma once

#include "engine/core/Math.h"
#include "engine/window/PointerEvent.h"

namespace engine {

// The pointer as game code reads it within one frame, Unity-style: button 0 is the
// single pointer (mouse or first finger). Events injected with InjectPointer are taken
// one per frame, in order, at the first query of a frame; a press and its release
// therefore land in different frames. Positions are logical screen pixels (top-left
// origin, y down). Main thread only.
class Input {
 public:
  [[nodiscard]] static bool GetMouseButtonDown(int button);
  [[nodiscard]] static bool GetMouseButton(int button);
  [[nodiscard]] static bool GetMouseButtonUp(int button);
  [[nodiscard]] static Vec2 mousePosition();
  // True in a frame whose press a UI element took for itself.
  [[nodiscard]] static bool IsPointerOverUI();

  static void InjectPointer(const PointerEvent& event);
  // Forgets queued events and the held button. For tests and scene resets.
  static void Reset();
};

}  // namespace engine
