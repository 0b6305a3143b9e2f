#include "engine/render/ScreenOverlay.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<ScreenOverlay*>& OverlayRegistry() {
  static std::vector<ScreenOverlay*> overlays;
  return overlays;
}

}  // namespace

ScreenOverlay::~ScreenOverlay() { Unregister(this); }

void ScreenOverlay::Register(ScreenOverlay* overlay) {
  auto& overlays = OverlayRegistry();
  if (overlay == nullptr || std::find(overlays.begin(), overlays.end(), overlay) != overlays.end()) return;
  overlays.push_back(overlay);
}

void ScreenOverlay::Unregister(ScreenOverlay* overlay) {
  auto& overlays = OverlayRegistry();
  overlays.erase(std::remove(overlays.begin(), overlays.end(), overlay), overlays.end());
}

const std::vector<ScreenOverlay*>& ScreenOverlay::Registered() { return OverlayRegistry(); }

void ScreenOverlay::DrawAll(RenderDevice& device, std::vector<ScreenOverlay*>& scratch) {
  scratch.assign(OverlayRegistry().begin(), OverlayRegistry().end());
  std::stable_sort(scratch.begin(), scratch.end(),
                   [](const ScreenOverlay* a, const ScreenOverlay* b) { return a->sortingOrder() < b->sortingOrder(); });
  for (ScreenOverlay* overlay : scratch) {
    // An overlay drawn earlier may have removed a later one.
    const auto& live = OverlayRegistry();
    if (std::find(live.begin(), live.end(), overlay) == live.end()) continue;
    overlay->DrawOverlay(device);
  }
}

void ScreenOverlay::DrawAll(RenderDevice& device) {
  std::vector<ScreenOverlay*> scratch;
  DrawAll(device, scratch);
}

}  // namespace engine
