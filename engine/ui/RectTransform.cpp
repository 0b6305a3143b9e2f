/*
 * Turns anchors, pivot, offsets and local scale into a size and a local-to-screen mapping. Place
 * does the work: it climbs through parentRect to a canvas or to the bare screen, then builds each
 * level from its parent's result. The size, mapping and rectangle queries all read from it.
 * Nothing is cached, so every read walks the chain again and shows a change to an ancestor at
 * once.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform* RectTransform::Of(GameObject* object) {
  if (object == nullptr) return nullptr;
  if (auto* existing = object->GetComponent<RectTransform>()) return existing;
  return object->AddComponent<RectTransform>();
}

Vec2 RectTransform::size() const { return Place().size; }

UiRect RectTransform::rect() const {
  const Vec2 s = size();
  return {-s.x * pivot.x, -s.y * pivot.y, s.x, s.y};
}

RectTransform* RectTransform::parentRect() const {
  // Ends the recursion in Place: a canvas object takes its placement from the screen even when it
  // sits below another rect transform.
  if (gameObject()->GetComponent<Canvas>() != nullptr) return nullptr;
  // Ancestors without a rect transform are passed over, so their local scale does not reach the
  // mapping either.
  for (Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
    if (auto* r = t->gameObject()->GetComponent<RectTransform>()) return r;
  }
  return nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

RectTransform::Placement RectTransform::Place() const {
  if (auto* ownCanvas = gameObject()->GetComponent<Canvas>()) {
    // A canvas covers the screen; its local origin is the screen centre.
    const float factor = ownCanvas->scaleFactor();
    const auto width = static_cast<float>(Camera::screenWidth());
    const auto height = static_cast<float>(Camera::screenHeight());
    // Size is in canvas units, the mapping in pixels: a 1920 pixel screen at factor 2 is 960 units
    // wide, and scale 2 turns them back into 1920.
    return {{width / factor, height / factor}, {width * 0.5f, height * 0.5f, factor, factor}};
  }
  Placement parent;
  Vec2 parentPivot{0.5f, 0.5f};
  if (const RectTransform* p = parentRect()) {
    parent = p->Place();
    parentPivot = p->pivot;
  } else {
    // Outside any canvas: placed on the bare screen at one unit per pixel.
    const auto width = static_cast<float>(Camera::screenWidth());
    const auto height = static_cast<float>(Camera::screenHeight());
    parent = {{width, height}, {width * 0.5f, height * 0.5f, 1.0f, 1.0f}};
  }
  const Vec2 parentMin{-parent.size.x * parentPivot.x, -parent.size.y * parentPivot.y};
  const Vec2 anchorLow{parentMin.x + anchorMin.x * parent.size.x, parentMin.y + anchorMin.y * parent.size.y};
  const Vec2 anchorHigh{parentMin.x + anchorMax.x * parent.size.x, parentMin.y + anchorMax.y * parent.size.y};
  const Vec2 ownSize{anchorHigh.x - anchorLow.x + sizeDelta.x, anchorHigh.y - anchorLow.y + sizeDelta.y};
  // With a parent 200 wide, pivots of 0.5, anchors 0 and 1 and a sizeDelta of -20, the span runs
  // from -100 to 100, the size is 180 and the pivot lands at 0.
  const Vec2 pivotPoint{anchorLow.x + (anchorHigh.x - anchorLow.x) * pivot.x + anchoredPosition.x,
                        anchorLow.y + (anchorHigh.y - anchorLow.y) * pivot.y + anchoredPosition.y};
  const Vec3 scale = transform()->localScale();
  const Vec2 origin = parent.mapping.ToScreen(pivotPoint);
  // The origin was mapped with the parent's scale alone, so the element's own scale grows it about
  // its pivot without moving that point.
  return {ownSize, {origin.x, origin.y, parent.mapping.scaleX * scale.x, parent.mapping.scaleY * scale.y}};
}

UiScreenMapping RectTransform::screenMapping() const { return Place().mapping; }

PixelRect RectTransform::ScreenRect() const {
  const Placement placement = Place();
  const Vec2 low{-placement.size.x * pivot.x, -placement.size.y * pivot.y};
  const Vec2 a = placement.mapping.ToScreen(low);
  const Vec2 b = placement.mapping.ToScreen({low.x + placement.size.x, low.y + placement.size.y});
  // The y flip, or a negative scale, swaps which corner comes first, hence the minimum and the
  // absolute differences.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
  const UiScreenMapping mapping = screenMapping();
  if (mapping.scaleX == 0.0f || mapping.scaleY == 0.0f) return false;
  local = mapping.ToLocal(screen);
  return true;
}

UiRect RectTransform::RectIn(const RectTransform& space) const {
  const PixelRect screen = ScreenRect();
  Vec2 a;
  Vec2 b;
  if (!space.ScreenPointToLocal({screen.x, screen.y}, a) ||
      !space.ScreenPointToLocal({screen.x + screen.width, screen.y + screen.height}, b)) {
    return {};
  }
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void RectTransform::StretchToParent() {
  anchorMin = {0.0f, 0.0f};
  anchorMax = {1.0f, 1.0f};
  anchoredPosition = {};
  sizeDelta = {};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float newSize) {
  const Vec2 current = size();
  if (axis == 0) {
    // The anchored span stays as it is, so the change in size goes wholly into sizeDelta: from 180
    // to 150 turns -20 into -50.
    sizeDelta.x += newSize - current.x;
  } else {
    sizeDelta.y += newSize - current.y;
  }
}

}  // namespace engine
