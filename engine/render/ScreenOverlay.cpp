/*
 * Keeps one shared list of overlay pointers, in registration order and without owning them; adding
 * and removing both search it from the front.
 */
#include "engine/render/ScreenOverlay.h"

#include <algorithm>

namespace engine {
namespace {

// Built on first use, so an overlay registered during static initialisation finds a constructed
// list.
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

}  // namespace engine
