/*
 * Turns overlapping rectangles into disjoint ones by cutting the plane into horizontal bands and
 * merging the horizontal spans within each band. Add collects the input, and Build must run after
 * the last Add for Rects() to reflect it.
 */
#include "engine/render/ClipRegion.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ClipRegion::Clear() {
  added_.clear();
  rects_.clear();
}

void ClipRegion::Add(const PixelRect& rect) {
  // Edges are rounded, not sizes, so neighbours that share an edge still meet: x 0.4 with width
  // 10.2 ends at 11, where a rectangle starting at 10.6 begins.
  const int left = static_cast<int>(std::lround(rect.x));
  const int top = static_cast<int>(std::lround(rect.y));
  const int right = static_cast<int>(std::lround(rect.x + rect.width));
  const int bottom = static_cast<int>(std::lround(rect.y + rect.height));
  if (right <= left || bottom <= top) return;
  added_.push_back({left, top, right, bottom});
}

void ClipRegion::Build() {
  rects_.clear();
  edges_.clear();
  for (const WholeRect& r : added_) {
    edges_.push_back(r.top);
    edges_.push_back(r.bottom);
  }
  std::sort(edges_.begin(), edges_.end());
  edges_.erase(std::unique(edges_.begin(), edges_.end()), edges_.end());

  // Horizontal bands between consecutive edges; a band with the same spans as the band
  // right above it extends that band's rectangles instead of starting new ones.
  previousSpans_.clear();
  std::size_t previousStart = 0;
  int previousBottom = 0;
  for (std::size_t i = 0; i + 1 < edges_.size(); ++i) {
    const int top = edges_[i];
    const int bottom = edges_[i + 1];
    spans_.clear();
    for (const WholeRect& r : added_) {
      // No top or bottom lies inside a band, so a rectangle covers it fully or not at all.
      if (r.top <= top && r.bottom >= bottom) spans_.emplace_back(r.left, r.right);
    }
    std::sort(spans_.begin(), spans_.end());
    std::size_t merged = 0;
    for (std::size_t s = 0; s < spans_.size(); ++s) {
      // Spans are sorted by left end, so comparing with the last merged one is enough; touching
      // spans join too: (0, 10) and (5, 15) become (0, 15).
      if (merged > 0 && spans_[s].first <= spans_[merged - 1].second) {
        spans_[merged - 1].second = std::max(spans_[merged - 1].second, spans_[s].second);
      } else {
        spans_[merged++] = spans_[s];
      }
    }
    spans_.resize(merged);
    if (spans_.empty()) {
      previousSpans_.clear();
      continue;
    }
    if (spans_ == previousSpans_ && previousBottom == top) {
      for (std::size_t r = previousStart; r < rects_.size(); ++r) rects_[r].height += static_cast<float>(bottom - top);
    } else {
      previousStart = rects_.size();
      for (const auto& [left, right] : spans_) {
        rects_.push_back({static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                          static_cast<float>(bottom - top)});
      }
      // The swap keeps both buffers' storage; spans_ is cleared at the next band.
      std::swap(previousSpans_, spans_);
    }
    previousBottom = bottom;
  }
}

}  // namespace engine
