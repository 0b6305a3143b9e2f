#pragma once

#include <optional>

#include "engine/render/Rgba8.h"

namespace engine {

// Axis-aligned rectangle in logical screen pixels: origin top-left, y grows downwards.
struct PixelRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  [[nodiscard]] bool Contains(float px, float py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Part of a texture in normalised coordinates (0..1 of its width and height, origin
// top-left), so that it does not depend on the size a sprite was rasterised at.
struct UvRect {
  float u = 0.0f;
  float v = 0.0f;
  float width = 1.0f;
  float height = 1.0f;
};

// One textured quad with a full 2D transform, in logical screen pixels.
//
// The quad is `width` × `height` before scaling; its pivot (normalised, 0,0 = top-left,
// 1,1 = bottom-right) lands on (`x`, `y`), and rotation and scale act about the pivot.
// Rotation is in degrees, clockwise on screen (a y-up world's counter-clockwise angle
// is passed negated). A flip mirrors the quad about its pivot, as a flipped sprite
// does; a negative scale is the same as a flip.
//
// `source` draws only part of the texture into the whole quad: a caller filling a bar
// to 40 % passes width × 0.4 and source {0, 0, 0.4, 1}. `clip` restricts drawing to a
// screen rectangle (masks, scroll views).
struct TexturedQuad {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float pivotX = 0.5f;
  float pivotY = 0.5f;
  float rotationDegrees = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  bool flipX = false;
  bool flipY = false;
  Rgba8 tint = colors::kWhite;
  std::optional<UvRect> source;
  std::optional<PixelRect> clip;
};

}  // namespace engine
