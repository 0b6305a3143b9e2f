#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Lets screen-space UI take a pointer before the world sees it. Input asks every
// registered interceptor once per press, in the frame's input poll (before any Update),
// with the press point in logical screen pixels; when one answers true the press is
// over the UI (Input::IsPointerOverUI) and the world's hit test is skipped. WantsPointer
// should only answer the question (is a raycast target under this point); the UI reacts
// to the press in its own update. Registration as for ScreenOverlay. Main thread only.
class PointerInterceptor {
 public:
  PointerInterceptor() = default;
  virtual ~PointerInterceptor();
  PointerInterceptor(const PointerInterceptor&) = delete;
  PointerInterceptor& operator=(const PointerInterceptor&) = delete;

  [[nodiscard]] virtual bool WantsPointer(Vec2 screen) = 0;

  static void Register(PointerInterceptor* interceptor);
  static void Unregister(PointerInterceptor* interceptor);
  [[nodiscard]] static const std::vector<PointerInterceptor*>& Registered();
  // True when any registered interceptor wants a press at this point.
  [[nodiscard]] static bool AnyWants(Vec2 screen);
};

}  // namespace engine
