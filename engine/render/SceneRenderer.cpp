/*
 * Turns the active cameras, sprites and batches into drawing calls, one frame at a time. Render
 * draws and then presents; DrawFrame alone leaves the frame unpresented, so its pixels can still
 * be read back. Sprites and batches are collected and sorted once per frame, then the cameras,
 * lowest depth first, walk that same list and cull it against the screen. Overlays come last, on
 * top of what the cameras drew.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

SceneRenderer* currentRenderer = nullptr;

// The comparisons are strict, so rectangles that merely share an edge do not overlap: {0, 0, 10,
// 10} and {10, 0, 5, 5} fail at 10 < 10.
bool Overlaps(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

SceneRenderer::SceneRenderer(RenderDevice& device, std::filesystem::path resourcesRoot)
    : device_(device), sprites_(device, std::move(resourcesRoot)), text_(device) {
  currentRenderer = this;
  Camera::SetScreenSize(device.LogicalWidth(), device.LogicalHeight());
}

SceneRenderer::~SceneRenderer() {
  // With two renderers alive, destroying the older one must not clear the pointer to the newer.
  if (currentRenderer == this) currentRenderer = nullptr;
}

SceneRenderer* SceneRenderer::Current() noexcept { return currentRenderer; }

void SceneRenderer::Render() {
  DrawFrame();
  device_.Present();
}

void SceneRenderer::DrawFrame() {
  Camera::SetScreenSize(device_.LogicalWidth(), device_.LogicalHeight());
  drawCount_ = 0;
  cameras_.assign(Camera::Active().begin(), Camera::Active().end());
  // The sort works on a copy, leaving the active list untouched, and is stable so that cameras of
  // equal depth keep their order in that list.
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Without a camera the canvas is still cleared, so the overlays land on black.
  if (cameras_.empty()) {
    device_.Clear(colors::kBlack);
  } else {
    CollectRenderers();
    for (std::size_t i = 0; i < cameras_.size(); ++i) DrawCamera(*cameras_[i], i == 0);
  }
  DrawOverlays();
}

void SceneRenderer::CollectRenderers() {
  items_.clear();
  for (SpriteRenderer* renderer : SpriteRenderer::Active()) {
    if (renderer->sprite.empty() || renderer->color.a <= 0.0f) continue;
    const Transform* transform = renderer->transform();
    const Vec3 position = transform->position();
    // Depth is negated so that an ascending sort draws far items first: z 5 becomes -5 and goes
    // beneath z 1, which becomes -1.
    items_.push_back({SortingLayers::IndexOf(renderer->sortingLayerName), renderer->sortingOrder, -position.z,
                      renderer->creationOrder(), renderer, position, transform->rotation(),
                      transform->lossyScale()});
  }
  for (const SpriteBatch* batch : SpriteBatch::Active()) {
    if (batch->sprite.empty() || batch->Quads().empty()) continue;
    const Vec3 position = batch->transform()->position();
    // The null renderer marks a batch. Its position matters only for sorting; the rotation and
    // scale are fillers, since DrawBatch reads placement from the quads.
    items_.push_back({SortingLayers::IndexOf(batch->sortingLayerName), batch->sortingOrder, -position.z,
                      batch->creationOrder(), nullptr, position, 0.0f, Vec3(1.0f, 1.0f, 1.0f), batch});
  }
  std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    return std::tie(a.layer, a.order, a.nearness, a.creation) < std::tie(b.layer, b.order, b.nearness, b.creation);
  });
}

// Masks are kept in screen pixels, so the region is valid only for the camera it was built with.
// Each mask is an axis-aligned box centred on its transform.
void SceneRenderer::BuildMaskRegion(const Camera& camera) {
  masks_.Clear();
  for (const SpriteMask* mask : SpriteMask::Active()) {
    const Transform* transform = mask->transform();
    const Vec3 centre = transform->position();
    const Vec3 scale = transform->lossyScale();
    // The absolute value keeps a mirrored mask's extent positive: size 2 at scale -1.5 gives a
    // half width of 1.5.
    const float halfWidth = 0.5f * std::fabs(mask->size.x * scale.x);
    const float halfHeight = 0.5f * std::fabs(mask->size.y * scale.y);
    const Vec2 topLeft = camera.WorldToScreenPoint({centre.x - halfWidth, centre.y + halfHeight, 0.0f});
    const Vec2 bottomRight = camera.WorldToScreenPoint({centre.x + halfWidth, centre.y - halfHeight, 0.0f});
    masks_.Add({topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y});
  }
  masks_.Build();
}

void SceneRenderer::DrawCamera(const Camera& camera, bool first) {
  if (camera.clearBackground) {
    // Clearing covers the whole canvas, so a later camera that clears hides the earlier ones; one
    // that does not draws over them.
    device_.Clear(ToRgba8(camera.backgroundColor));
  } else if (first) {
    device_.Clear(colors::kBlack);
  }
  bool masksBuilt = false;
  // The orthographic size is half the visible height in world units: 1280 pixels at size 5 give
  // 128 pixels per unit.
  const float pixelsPerUnit = static_cast<float>(Camera::screenHeight()) / (2.0f * camera.orthographicSize);
  const PixelRect screen{0.0f, 0.0f, static_cast<float>(Camera::screenWidth()),
                         static_cast<float>(Camera::screenHeight())};

  for (const DrawItem& item : items_) {
    if (item.batch != nullptr) {
      DrawBatch(*item.batch, camera, pixelsPerUnit, screen);
      continue;
    }
    const SpriteRenderer& renderer = *item.renderer;
    const Sprite& sprite = sprites_.GetSprite(renderer.sprite);
    // One non-zero component is enough to override the sprite's own size, so {2, 0} means height 0
    // and the item is skipped below.
    const bool ownSize = renderer.size.x != 0.0f || renderer.size.y != 0.0f;
    const float worldWidth = ownSize ? renderer.size.x : sprite.WorldWidth();
    const float worldHeight = ownSize ? renderer.size.y : sprite.WorldHeight();

    TexturedQuad quad;
    const Vec2 at = camera.WorldToScreenPoint(item.position);
    quad.x = at.x;
    quad.y = at.y;
    quad.width = worldWidth * pixelsPerUnit;
    quad.height = worldHeight * pixelsPerUnit;
    quad.pivotX = sprite.pivotX;
    quad.pivotY = sprite.pivotY;
    // World angles turn counter-clockwise with y up; the screen's turn clockwise.
    quad.rotationDegrees = -item.rotation;
    quad.scaleX = item.scale.x;
    quad.scaleY = item.scale.y;
    quad.flipX = renderer.flipX;
    quad.flipY = renderer.flipY;
    quad.tint = ToRgba8(renderer.color);
    // Negative scales pass, because they act as flips.
    if (quad.width <= 0.0f || quad.height <= 0.0f || quad.scaleX == 0.0f || quad.scaleY == 0.0f) continue;

    // Whatever the pivot and rotation, the quad lies within its diagonal of the pivot.
    const float reach = std::hypot(quad.width * quad.scaleX, quad.height * quad.scaleY);
    // A 30 by 40 quad has a reach of 50, giving a 100 by 100 box around the pivot.
    const PixelRect bounds{quad.x - reach, quad.y - reach, 2.0f * reach, 2.0f * reach};
    if (!Overlaps(bounds, screen)) continue;

    if (!renderer.maskInteraction) {
      sprites_.Draw(renderer.sprite, quad);
      ++drawCount_;
      continue;
    }
    // Built on the first masked sprite that is on screen, so a camera without one skips the work.
    if (!masksBuilt) {
      BuildMaskRegion(camera);
      masksBuilt = true;
    }
    // The sprite is drawn once per mask rectangle it may touch, clipped to it, and each draw is
    // counted. With no rectangles it is not drawn at all.
    for (const PixelRect& piece : masks_.Rects()) {
      if (!Overlaps(bounds, piece)) continue;
      quad.clip = piece;
      sprites_.Draw(renderer.sprite, quad);
      ++drawCount_;
    }
  }
}

// Quads bring their own world position, rotation, size and colour; the batch's transform and the
// masks are not applied to them.
void SceneRenderer::DrawBatch(const SpriteBatch& batch, const Camera& camera, float pixelsPerUnit,
                              const PixelRect& screen) {
  const Sprite& sprite = sprites_.GetSprite(batch.sprite);
  for (const BatchQuad& part : batch.Quads()) {
    // Unlike a sprite renderer, a quad has no fallback to the sprite's own size, so a zero size
    // drops it.
    if (part.color.a <= 0.0f || part.size.x <= 0.0f || part.size.y <= 0.0f) continue;
    TexturedQuad quad;
    const Vec2 at = camera.WorldToScreenPoint(part.position);
    quad.x = at.x;
    quad.y = at.y;
    quad.width = part.size.x * pixelsPerUnit;
    quad.height = part.size.y * pixelsPerUnit;
    quad.pivotX = sprite.pivotX;
    quad.pivotY = sprite.pivotY;
    quad.rotationDegrees = -part.rotation;
    quad.tint = ToRgba8(part.color);
    const float reach = std::hypot(quad.width, quad.height);
    if (!Overlaps({quad.x - reach, quad.y - reach, 2.0f * reach, 2.0f * reach}, screen)) continue;
    sprites_.DrawSnapped(batch.sprite, quad);
    ++drawCount_;
  }
}

void SceneRenderer::DrawOverlays() { ScreenOverlay::DrawAll(device_, overlays_); }

}  // namespace engine
