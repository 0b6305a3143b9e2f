#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/window/PointerEvent.h"

namespace engine {

// The frame's pointer and back key, read Unity-style by game code. Positions are logical
// screen pixels of the canvas (origin top-left, y down), the frame Camera conversions use.
// Button 0 is the one pointer (mouse or first finger); other buttons never report.
//
// The state changes once per frame, in the input poll before any Update (fed by
// InputFeed). At most one press or one release is applied per frame, so a press and its
// release that arrive together (a quick tap, an injected tap) show as a Down frame
// followed by an Up frame; moves in between update the position. Main thread only.
class Input {
 public:
  [[nodiscard]] static bool GetMouseButtonDown(int button);
  [[nodiscard]] static bool GetMouseButton(int button);
  [[nodiscard]] static bool GetMouseButtonUp(int button);
  [[nodiscard]] static Vec2 mousePosition();
  // True in one frame per back key press (Escape, Android back).
  [[nodiscard]] static bool GetBackKeyDown();
  // True from the Down frame to the Up frame of a press that a PointerInterceptor took.
  [[nodiscard]] static bool IsPointerOverUI();

  // Queue events for the next input poll, after those the platform delivered.
  static void InjectPointer(const PointerEvent& event);
  // A press and a release at one point: Down in the next frame, Up in the one after.
  static void InjectTap(Vec2 screen);
  static void InjectBack();

  // Takes this frame's events (called by InputFeed in the input poll).
  static void BeginFrame(const std::vector<PointerEvent>& events, int backPresses);
  // Forgets all state and pending events.
  static void Reset();
};

}  // namespace engine
