#pragma once

#include <vector>

namespace engine {

class RenderDevice;

// Something drawn in screen space above the world (a UI canvas, the immediate-mode
// panel). Registered overlays are drawn after every camera, in increasing sorting
// order (equal orders in registration order). Main thread only.
class ScreenOverlay {
 public:
  virtual ~ScreenOverlay() = default;
  virtual int sortingOrder() const = 0;
  virtual void DrawOverlay(RenderDevice& device) = 0;
};

// Registering twice is harmless; an overlay must unregister before it is destroyed.
void RegisterScreenOverlay(ScreenOverlay*);
void UnregisterScreenOverlay(ScreenOverlay*);

// The registered overlays in drawing order (a copy, so drawing may register or
// unregister overlays).
[[nodiscard]] std::vector<ScreenOverlay*> ScreenOverlaysInDrawOrder();
// Draws every registered overlay in order onto the frame being drawn.
void DrawScreenOverlays(RenderDevice& device);

}  // namespace engine
