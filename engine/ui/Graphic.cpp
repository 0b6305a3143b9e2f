/*
 * Supplies what visible elements share: a rect transform, a combined draw colour and colour access
 * for tweens.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() { RectTransform::Of(gameObject()); }

RectTransform* Graphic::rectTransform() { return RectTransform::Of(gameObject()); }

Color Graphic::DrawColor(float groupAlpha) const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * groupAlpha};
}

// Both functions capture a Ref, so a tween that outlives the graphic reads a clear colour and
// writes nothing.
ColorAccess Graphic::colorAccess() {
  Ref<Graphic> self(this);
  return {[self] { return self ? self->color : Color::Clear(); },
          [self](Color c) {
            if (self) self->color = c;
          }};
}

}  // namespace engine
