#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/core/Math.h"
#include "engine/render/ClipRegion.h"
#include "engine/render/SpriteCache.h"
#include "engine/text/TextRenderer.h"

namespace engine {

class Camera;
class RenderDevice;
class ScreenOverlay;
class SpriteBatch;
class SpriteRenderer;

// The frame loop's renderer: draws the scene into a RenderDevice at the end of each frame.
//
// For each enabled camera in increasing depth: clear to its background (the first camera
// always clears, black when it keeps its background), then every active sprite renderer
// in drawing order (SpriteRenderer::DrawsBefore) at its world position, z rotation and
// scale (a negative scale mirrors), sized by its sprite or its own size; each sprite batch
// takes one place in that order and draws its quads there. Masked renderers
// show only inside the union of the active sprite masks. Then the screen overlays in
// increasing sorting order. Sprites wholly off screen or outside every mask are skipped.
//
// Sets the cameras' shared screen size to the device's canvas. Main thread only; the
// device must outlive the renderer.
class SceneRenderer final : public FrameRenderer {
 public:
  explicit SceneRenderer(RenderDevice& device, std::filesystem::path resourcesRoot = VANTARO_SOURCE_RESOURCES);
  ~SceneRenderer() override;
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // The most recently made renderer that still exists (overlays draw through its text
  // and sprites); null when there is none.
  [[nodiscard]] static SceneRenderer* Current() noexcept;

  // DrawFrame, then Present (which paces a vsync window).
  void Render() override;
  // Draws the frame without presenting it, so that it can still be read back.
  void DrawFrame();

  [[nodiscard]] RenderDevice& device() noexcept { return device_; }
  [[nodiscard]] SpriteCache& sprites() noexcept { return sprites_; }
  [[nodiscard]] TextRenderer& text() noexcept { return text_; }
  // Sprite draws issued in the last frame (a masked sprite counts once per mask piece).
  [[nodiscard]] int lastDrawCount() const noexcept { return drawCount_; }

 private:
  struct DrawItem {
    int layer;
    int order;
    float nearness;
    std::uint64_t creation;
    SpriteRenderer* renderer;  // null for a batch
    Vec3 position;
    float rotation;
    Vec3 scale;
    const SpriteBatch* batch = nullptr;
  };

  void CollectRenderers();
  void DrawCamera(const Camera& camera, bool first);
  void DrawBatch(const SpriteBatch& batch, const Camera& camera, float pixelsPerUnit, const PixelRect& screen);
  void BuildMaskRegion(const Camera& camera);
  void DrawOverlays();

  RenderDevice& device_;
  SpriteCache sprites_;
  TextRenderer text_;
  ClipRegion masks_;
  std::vector<DrawItem> items_;
  std::vector<Camera*> cameras_;
  std::vector<ScreenOverlay*> overlays_;
  int drawCount_ = 0;
};

}  // namespace engine
