#include "engine/render/ScreenOverlay.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<ScreenOverlay*>& Registered() {
  static std::vector<ScreenOverlay*> overlays;
  return overlays;
}

}  // namespace

void RegisterScreenOverlay(ScreenOverlay* overlay) {
  if (overlay == nullptr) return;
  auto& overlays = Registered();
  if (std::find(overlays.begin(), overlays.end(), overlay) == overlays.end()) overlays.push_back(overlay);
}

void UnregisterScreenOverlay(ScreenOverlay* overlay) {
  auto& overlays = Registered();
  overlays.erase(std::remove(overlays.begin(), overlays.end(), overlay), overlays.end());
}

std::vector<ScreenOverlay*> ScreenOverlaysInDrawOrder() {
  std::vector<ScreenOverlay*> ordered = Registered();
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const ScreenOverlay* a, const ScreenOverlay* b) { return a->sortingOrder() < b->sortingOrder(); });
  return ordered;
}

void DrawScreenOverlays(RenderDevice& device) {
  for (ScreenOverlay* overlay : ScreenOverlaysInDrawOrder()) {
    // An overlay drawn earlier may have unregistered a later one.
    const auto& live = Registered();
    if (std::find(live.begin(), live.end(), overlay) == live.end()) continue;
    overlay->DrawOverlay(device);
  }
}

}  // namespace engine
