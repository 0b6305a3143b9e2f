#pragma once

#include <string>

namespace engine {

// What a sprite renderer needs to know about a picture, apart from its pixels.
//
// `path` is relative to the resources folder ("sprites/items/blue.svg"). The pivot is
// normalised (0,0 top-left, 1,1 bottom-right of the picture, centre by default). The
// SVG's own size in pixels divided by `pixelsPerUnit` is its size in world units: at
// the default 100, a 96-pixel cell picture is 0.96 units wide.
struct Sprite {
  static constexpr float kDefaultPixelsPerUnit = 100.0f;

  std::string path;
  float pixelWidth = 0.0f;
  float pixelHeight = 0.0f;
  float pivotX = 0.5f;
  float pivotY = 0.5f;
  float pixelsPerUnit = kDefaultPixelsPerUnit;
  // False when the file is missing or broken; such a sprite draws a placeholder.
  bool loaded = false;

  [[nodiscard]] float WorldWidth() const { return pixelWidth / pixelsPerUnit; }
  [[nodiscard]] float WorldHeight() const { return pixelHeight / pixelsPerUnit; }
};

}  // namespace engine
