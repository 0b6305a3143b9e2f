#pragma once

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;

// A rectangle in canvas units (the reference resolution's pixels after the canvas
// scaler), y up, (x, y) its lower-left corner.
struct UiRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  [[nodiscard]] Vec2 min() const { return {x, y}; }
  [[nodiscard]] Vec2 max() const { return {x + width, y + height}; }
  [[nodiscard]] Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

// Maps a point of one rect transform's local space (canvas units, y up, origin at its
// pivot) to logical screen pixels (origin top-left, y down):
// screen = (originX + scaleX · x, originY − scaleY · y).
struct UiScreenMapping {
  float originX = 0.0f;
  float originY = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;

  [[nodiscard]] Vec2 ToScreen(Vec2 local) const { return {originX + scaleX * local.x, originY - scaleY * local.y}; }
  // Undefined for a zero scale; callers check scaleX and scaleY first.
  [[nodiscard]] Vec2 ToLocal(Vec2 screen) const { return {(screen.x - originX) / scaleX, (originY - screen.y) / scaleY}; }
};

// Places a UI element inside its parent rect transform (or the canvas, for an element
// directly on a canvas object), beside the object's Transform.
//
// Anchors are fractions of the parent rectangle (0,0 lower-left, 1,1 upper-right).
// `sizeDelta` is the element's size minus the anchored span of the parent, so with
// equal anchors it is the size. `anchoredPosition` moves the pivot from the point the
// anchors give it (the anchors' span interpolated by the pivot). Canvas units, y up.
//
// The Transform's local scale applies about the pivot and to the children (so scale
// tweens work on UI); its local position and rotation are ignored. Everything is
// recomputed on each read.
class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100.0f, 100.0f};

  // The object's rect transform, adding one when it has none. Null for a null object.
  static RectTransform* Of(GameObject* object);

  // The rectangle in local space: origin at the pivot, before scale.
  [[nodiscard]] UiRect rect() const;
  [[nodiscard]] Vec2 size() const;
  // The nearest ancestor's rect transform (a canvas object's own one stops the chain).
  [[nodiscard]] RectTransform* parentRect() const;
  // The canvas the element is drawn on: the nearest Canvas on this object or above.
  [[nodiscard]] Canvas* canvas() const;

  [[nodiscard]] UiScreenMapping screenMapping() const;
  // The element's rectangle on screen, in logical pixels (top-left origin, y down).
  [[nodiscard]] PixelRect ScreenRect() const;
  // A screen point in local space (origin at the pivot, y up, unscaled units); false
  // when the element is scaled to nothing.
  [[nodiscard]] bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;
  // This element's rectangle expressed in `space`'s local coordinates.
  [[nodiscard]] UiRect RectIn(const RectTransform& space) const;

  // Stretches the element over its whole parent.
  void StretchToParent();
  // Sets the size along one axis (0 horizontal, 1 vertical) keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

 private:
  struct Placement {
    Vec2 size;
    UiScreenMapping mapping;
  };
  [[nodiscard]] Placement Place() const;
};

}  // namespace engine
