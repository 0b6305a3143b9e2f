/*
 * Draws the demo's title and hint straight to the screen, being registered as an overlay only
 * while the component is enabled.
 */
#include "app/DemoTitleOverlay.h"

#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"

namespace app {

void DemoTitleOverlay::OnEnable() { Register(this); }
void DemoTitleOverlay::OnDisable() { Unregister(this); }

void DemoTitleOverlay::DrawOverlay(engine::RenderDevice& device) {
  engine::SceneRenderer* renderer = engine::SceneRenderer::Current();
  // The text drawer belongs to the current scene renderer, so without one there is nothing to draw
  // with.
  if (renderer == nullptr) return;
  const auto width = static_cast<float>(device.LogicalWidth());
  engine::TextStyle title;
  title.face = engine::FontFace::Display;
  title.size = 88;
  title.bold = true;
  title.horizontal = engine::HorizontalAlign::Center;
  title.vertical = engine::VerticalAlign::Middle;
  // The box spans the full width, so centring follows the screen. It ends at y = 40 + 130 = 170,
  // where the hint's box begins.
  renderer->text().DrawText("<color=#FFD23C>Vantaro</color>", title, {0.0f, 40.0f, width, 130.0f}, false);

  engine::TextStyle hint;
  hint.size = 30;
  hint.horizontal = engine::HorizontalAlign::Center;
  hint.vertical = engine::VerticalAlign::Middle;
  renderer->text().DrawText("Tap the <b>ball</b>", hint, {0.0f, 170.0f, width, 50.0f}, false,
                            engine::Rgba8{220, 225, 240, 255});
}

}  // namespace app
