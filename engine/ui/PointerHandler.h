#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// One pointer step as a UI element sees it. Positions in logical screen pixels
// (top-left origin, y down).
struct PointerEventData {
  Vec2 position;
  Vec2 pressPosition;
  // Movement since the previous event of this press.
  Vec2 delta;
  long long pointerId = 0;
  // The graphic's object the pointer is over (null when over no UI), valid during the
  // call only.
  GameObject* hovered = nullptr;
};

// Implemented by components that react to the pointer; the event system finds the
// nearest one at or above the graphic under the pointer. All calls on the main thread,
// while the event system processes a pointer event.
//
// Press, release and click: OnPointerDown on the press; OnPointerUp on the release (or
// when a drag taken by another element starts); OnPointerClick after the release when
// it happens over the same element and no other element took the pointer as a drag.
// Drag: OnBeginDrag once the pointer moves `EventSystem::dragThreshold` pixels (at the
// first move for an element that drags at once), then OnDrag per move, OnEndDrag at
// the release.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;

  [[nodiscard]] virtual bool HandlesPress() const { return false; }
  [[nodiscard]] virtual bool HandlesDrag() const { return false; }
  [[nodiscard]] virtual bool DragsWithoutThreshold() const { return false; }

  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace engine
