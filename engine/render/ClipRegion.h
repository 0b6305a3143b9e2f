#pragma once

#include <utility>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace engine {

// A union of screen rectangles as disjoint whole-pixel rectangles, so that drawing a
// sprite once per rectangle (clipped to it) covers the union exactly once: adjacent or
// overlapping masks leave no doubly blended seams. Rectangles are snapped to the nearest
// whole logical pixels. The buffers are kept between frames so that rebuilding the
// region every frame allocates nothing once they have grown.
class ClipRegion {
 public:
  void Clear();
  void Add(const PixelRect& rect);
  // Computes Rects() from everything added since the last Clear.
  void Build();

  [[nodiscard]] const std::vector<PixelRect>& Rects() const noexcept { return rects_; }
  [[nodiscard]] bool Empty() const noexcept { return rects_.empty(); }

 private:
  struct WholeRect {
    int left;
    int top;
    int right;
    int bottom;
  };
  std::vector<WholeRect> added_;
  std::vector<int> edges_;
  std::vector<std::pair<int, int>> spans_;
  std::vector<std::pair<int, int>> previousSpans_;
  std::vector<PixelRect> rects_;
};

}  // namespace engine
