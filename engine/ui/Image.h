#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A sprite (an SVG path under the resources folder, drawn through the sprite cache)
// stretched over the element's rectangle and tinted by its colour. Without a sprite it
// is a flat box of its colour.
//
// Filled images show only part of themselves, for progress bars: `fillAmount` (0..1)
// of the width from the left edge (`fillOrigin` 0) or the right edge (1), or of the
// height from the bottom (0) or the top (1). The visible part keeps its place; it is
// cut, not squeezed.
class Image final : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical };

  std::string sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  // Fits the sprite inside the rectangle at its own aspect ratio, centred.
  bool preserveAspect = false;

  // The sprite's own size in pixels; (0, 0) without a sprite or a sprite cache.
  [[nodiscard]] Vec2 preferredSize() const;
  // Sizes the rectangle to the sprite's own size.
  void SetNativeSize();

  void Draw(const UiDrawContext& context) override;
};

}  // namespace engine
