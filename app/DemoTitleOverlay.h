#pragma once

#include "engine/render/ScreenOverlay.h"
#include "engine/scene/Component.h"

namespace app {

// The demo's title and hint, drawn in screen space above the world.
class DemoTitleOverlay : public engine::Component, public engine::ScreenOverlay {
 public:
  [[nodiscard]] int sortingOrder() const override { return 0; }
  void DrawOverlay(engine::RenderDevice& device) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace app
