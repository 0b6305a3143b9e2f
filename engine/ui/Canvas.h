#pragma once

#include <optional>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/scene/Component.h"

namespace engine {

class Graphic;

// One graphic of a canvas as it will be drawn: the clip of the masks above it, the
// combined opacity and raycast flags of the canvas groups above it.
struct UiDrawItem {
  Graphic* graphic = nullptr;
  std::optional<PixelRect> clip;
  float alpha = 1.0f;
  bool blocksRaycasts = true;
};

// A screen-space overlay canvas: the UI elements below its object are drawn over the
// whole screen, above the world, in hierarchy order (a later sibling covers an earlier
// one, children cover their parent). Canvases draw in increasing `sortingOrder`. A
// CanvasScaler on the same object sets the size of a canvas unit; the canvas object's
// rect transform always covers the screen. Disabling the component (or deactivating
// the object) hides the canvas and stops it from taking the pointer.
//
// Layout groups and content-size fitters below it are applied every LateUpdate and
// before drawing. A Canvas below another canvas draws on its own.
class Canvas final : public Component, public ScreenOverlay {
 public:
  [[nodiscard]] int sortingOrder() const override { return sortingOrder_; }
  void SetSortingOrder(int order) noexcept { sortingOrder_ = order; }

  // Screen pixels per canvas unit.
  [[nodiscard]] float scaleFactor() const;

  void DrawOverlay(RenderDevice& device) override;

  // The graphics in drawing order (first drawn first), skipping hidden ones.
  [[nodiscard]] std::vector<UiDrawItem> CollectGraphics() const;

  // Applies the layout of every active canvas now, so that rectangles read right after
  // a change are up to date.
  static void ForceUpdateCanvases();
  void RebuildLayout();

  // Enabled canvases on active objects, in drawing order (topmost last).
  [[nodiscard]] static std::vector<Canvas*> ActiveInDrawOrder();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  int sortingOrder_ = 0;
};

}  // namespace engine
