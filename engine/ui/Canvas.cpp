/*
 * Turns the object tree below a canvas into a flat list of draw items and paints it. Enabled
 * canvases add themselves to a shared registry, from which the sorted drawing order is taken.
 * Drawing first rebuilds the layout, then walks the tree parent first, carrying clip, opacity and
 * raycast flag downwards, and draws the items that are still visible. Hit testing in EventSystem
 * reads the same list backwards.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGraphics.h"

namespace engine {
namespace {

std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

// No clip yet means b alone applies. Rectangles that miss each other give a zero size, not a
// negative one: x 0 to 100 against x 150 to 200 gives left 150, right 100, width 0.
std::optional<PixelRect> Intersect(const std::optional<PixelRect>& a, const PixelRect& b) {
  if (!a) return b;
  const float left = std::max(a->x, b.x);
  const float top = std::max(a->y, b.y);
  const float right = std::min(a->x + a->width, b.x + b.width);
  const float bottom = std::min(a->y + a->height, b.y + b.height);
  return PixelRect{left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

// Clip, alpha and blocksRaycasts are copies, so what an object's groups and masks change reaches
// its own graphics and its descendants but not its siblings. Two nested groups at 0.5 give 0.25.
void Collect(const GameObject& object, const Canvas& root, std::optional<PixelRect> clip, float alpha,
             bool blocksRaycasts, std::vector<UiDrawItem>& items) {
  if (!object.activeInHierarchy()) return;
  // A nested canvas collects its own graphics, which would otherwise be drawn twice. Even a
  // disabled one ends the walk here, so its branch stays hidden.
  if (auto* nested = object.GetComponent<Canvas>(); nested != nullptr && nested != &root) return;
  for (auto* group : object.GetComponents<CanvasGroup>()) {
    if (!group->enabled()) continue;
    alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    blocksRaycasts = blocksRaycasts && group->blocksRaycasts;
  }
  if (auto* mask = object.GetComponent<RectMask2D>(); mask != nullptr && mask->enabled()) {
    if (auto* rect = object.GetComponent<RectTransform>()) clip = Intersect(clip, rect->ScreenRect());
  }
  for (auto* graphic : object.GetComponents<Graphic>()) {
    if (graphic->enabled()) items.push_back({graphic, clip, alpha, blocksRaycasts});
  }
  const Transform* t = object.transform();
  for (int i = 0; i < t->childCount(); ++i) {
    const Transform* child = t->GetChild(i);
    if (child->IsDestroyed()) continue;
    Collect(*child->gameObject(), root, clip, alpha, blocksRaycasts, items);
  }
}

}  // namespace

float Canvas::scaleFactor() const {
  if (const auto* scaler = GetComponent<CanvasScaler>(); scaler != nullptr && scaler->enabled()) {
    return scaler->ScaleFactorFor(static_cast<float>(Camera::screenWidth()), static_cast<float>(Camera::screenHeight()));
  }
  return 1.0f;
}

void Canvas::Awake() { RectTransform::Of(gameObject()); }

void Canvas::OnEnable() {
  auto& all = Registry();
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
  ScreenOverlay::Register(this);
}

void Canvas::OnDisable() {
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  ScreenOverlay::Unregister(this);
}

void Canvas::OnDestroy() { OnDisable(); }

void Canvas::LateUpdate() { RebuildLayout(); }

void Canvas::RebuildLayout() { LayoutRebuilder::Rebuild(*gameObject()); }

void Canvas::ForceUpdateCanvases() {
  for (Canvas* canvas : ActiveInDrawOrder()) canvas->RebuildLayout();
}

std::vector<Canvas*> Canvas::ActiveInDrawOrder() {
  std::vector<Canvas*> ordered;
  for (Canvas* canvas : Registry()) {
    if (canvas->isActiveAndEnabled()) ordered.push_back(canvas);
  }
  // Stable, so canvases with equal sorting order keep the order in which they were enabled.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  return ordered;
}

std::vector<UiDrawItem> Canvas::CollectGraphics() const {
  std::vector<UiDrawItem> items;
  Collect(*gameObject(), *this, std::nullopt, 1.0f, true, items);
  return items;
}

void Canvas::DrawOverlay(RenderDevice& device) {
  if (!isActiveAndEnabled()) return;
  RebuildLayout();
  for (const UiDrawItem& item : CollectGraphics()) {
    if (item.alpha <= 0.0f) continue;
    if (item.clip && (item.clip->width <= 0.0f || item.clip->height <= 0.0f)) continue;
    UiDrawContext context{device, UiGraphics::sprites(), UiGraphics::text(), item.clip, item.alpha};
    item.graphic->Draw(context);
  }
}

}  // namespace engine
