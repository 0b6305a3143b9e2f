#pragma once

#include <vector>

namespace engine {

class RenderDevice;

// Something drawn in screen space above every camera's world, such as a UI canvas.
// Overlays are drawn in increasing sortingOrder; equal orders keep registration order.
// An overlay registers itself (typically in OnEnable) and unregisters itself (OnDisable);
// destruction unregisters it too. Main thread only.
class ScreenOverlay {
 public:
  ScreenOverlay() = default;
  virtual ~ScreenOverlay();
  ScreenOverlay(const ScreenOverlay&) = delete;
  ScreenOverlay& operator=(const ScreenOverlay&) = delete;

  [[nodiscard]] virtual int sortingOrder() const { return 0; }
  // Draws in logical screen pixels of the device's canvas, once per frame, after the
  // world. The SceneRenderer drawing the frame is SceneRenderer::Current().
  virtual void DrawOverlay(RenderDevice& device) = 0;

  // Registering twice keeps the first place; unregistering an unknown overlay is a no-op.
  static void Register(ScreenOverlay* overlay);
  static void Unregister(ScreenOverlay* overlay);
  [[nodiscard]] static const std::vector<ScreenOverlay*>& Registered();
};

}  // namespace engine
