#pragma once

#include "engine/core/Math.h"

namespace engine {

// Something in screen space that takes the pointer before the world does (the UI event
// system). The world's touch routing asks every registered interceptor about a press;
// when one wants it, the press (and the moves and release that follow it) never reach
// the world's colliders. Main thread only.
class PointerInterceptor {
 public:
  virtual ~PointerInterceptor() = default;
  // `screenPoint` in logical screen pixels, origin top-left, y down.
  virtual bool WantsPointer(Vec2 screenPoint) = 0;
};

// Registering twice is harmless; an interceptor must unregister before it is destroyed.
void RegisterPointerInterceptor(PointerInterceptor*);
void UnregisterPointerInterceptor(PointerInterceptor*);

// True when any registered interceptor wants a press at the point.
[[nodiscard]] bool PointerInterceptorsWant(Vec2 screenPoint);

}  // namespace engine
