#pragma once

#include <cstdlib>

#include "engine/render/PixelImage.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Rgba8.h"

namespace testsupport {

// Colours within `tolerance` per channel (alpha ignored).
inline bool Near(engine::Rgba8 a, engine::Rgba8 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

struct GridComparison {
  int compared = 0;
  int different = 0;
};

// Compares a window's picture with a headless reference of the 720 x 1280 canvas on a
// coarse 20-pixel grid, loosely (edges and glyph outlines may differ between backends):
// `shown` is read from `window` in its output pixels, `reference` in canvas pixels.
inline GridComparison CompareOnGrid(const engine::RenderDevice& window, const engine::PixelImage& shown,
                                    const engine::PixelImage& reference, int tolerance = 48) {
  GridComparison result;
  for (int y = 10; y < 1280; y += 20) {
    for (int x = 10; x < 720; x += 20) {
      const auto at = window.LogicalToOutput(static_cast<float>(x), static_cast<float>(y));
      if (at.x < 0 || at.y < 0 || at.x >= shown.width || at.y >= shown.height) continue;
      ++result.compared;
      if (!Near(shown.At(at.x, at.y), reference.At(x, y), tolerance)) ++result.different;
    }
  }
  return result;
}

}  // namespace testsupport
