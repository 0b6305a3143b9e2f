#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/input/PointerInterceptor.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/window/PointerEvent.h"

namespace engine {

class Graphic;
class PointerHandler;

// Routes the pointer to the UI. The topmost raycast-target graphic under the pointer
// is found across all active canvases (higher sorting order first, then the graphic
// drawn last), inside the clip of its masks and not under a canvas group that lets the
// pointer through; the immediate-mode panels are asked before any canvas.
//
// Input hands it every pointer event as it applies it (OnPointer, in the frame's input
// poll); tests may call `HandlePointer` or `Dispatch` directly. While enabled it is the pointer
// interceptor that keeps a press over UI away from the world. One pointer at a time:
// a second press while one is held is ignored. The first enabled instance is
// `current()`. Main thread only.
class EventSystem final : public Component, public PointerInterceptor {
 public:
  // Logical pixels a press must travel before it becomes a drag.
  float dragThreshold = 10.0f;

  [[nodiscard]] static EventSystem* current() noexcept;
  // How many are enabled; only one should be, or a press would be handled twice.
  [[nodiscard]] static std::size_t EnabledCount() noexcept;
  // Sends the event to the current event system; false when there is none or the UI
  // does not take it (a press over no UI, or moves and release of such a press).
  static bool Dispatch(const PointerEvent& event);

  // Returns whether the UI took the event.
  bool HandlePointer(const PointerEvent& event);

  // The topmost raycast target under a screen point, or null.
  [[nodiscard]] static Graphic* RaycastTopmost(Vec2 screenPoint);
  bool WantsPointer(Vec2 screenPoint) override;
  void OnPointer(const PointerEvent& event) override { (void)HandlePointer(event); }

  [[nodiscard]] bool pointerHeld() const noexcept { return pressed_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Press {
    Ref<Component> pressHandler;
    Ref<Component> dragHandler;
    Vec2 pressPosition;
    Vec2 lastPosition;
    long long pointerId = 0;
    bool dragging = false;
    bool eligibleForClick = false;
    bool toPanel = false;
  };

  void Down(const PointerEvent& event);
  void Move(const PointerEvent& event);
  void Up(const PointerEvent& event);

  bool pressed_ = false;
  Press press_;
};

// The nearest component at or above `object` that implements PointerHandler and
// handles presses (or drags); null when none does.
[[nodiscard]] Component* FindPressHandler(GameObject* object);
[[nodiscard]] Component* FindDragHandler(GameObject* object);

}  // namespace engine
