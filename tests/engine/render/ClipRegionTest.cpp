/*
 * Feeds sets of rectangles to a clip region and checks that the result covers the same pixels
 * without overlap. Each case goes through Add for its rectangles, then Build, then Rects. The test
 * checks the number of rectangles and then compares pixel counts on a 20 x 20 grid, so a right
 * count with wrong shapes still fails.
 */
#include "engine/render/ClipRegion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts, on a small grid, how often each pixel is covered by the region's rectangles.
std::vector<int> Coverage(const std::vector<engine::PixelRect>& rects, int side) {
  std::vector<int> cover(static_cast<std::size_t>(side * side), 0);
  for (const auto& r : rects) {
    for (int y = 0; y < side; ++y) {
      // Sampling at pixel centres keeps whole-number edges from falling on a sample point.
      for (int x = 0; x < side; ++x) cover[static_cast<std::size_t>(y * side + x)] += r.Contains(x + 0.5f, y + 0.5f);
    }
  }
  return cover;
}

TEST(ClipRegionTest, SplitsTheUnionIntoDisjointRectangles) {
  struct Case {
    const char* what;
    std::vector<engine::PixelRect> input;
    std::size_t expectedRects;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, 0},
      {"one", {{2, 2, 5, 5}}, 1},
      {"a 3 x 3 grid of touching cells merges into one", {}, 1},
      {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, 3},
      {"apart", {{0, 0, 4, 4}, {10, 10, 4, 4}}, 2},
      {"fractional edges snap to whole pixels", {{0.4f, 0.4f, 3.2f, 3.2f}, {3.6f, 0.4f, 3.0f, 3.2f}}, 1},
      {"empty rectangles are ignored", {{3, 3, 0, 5}, {1, 1, 2, 2}}, 1},
  };
  // Taken by copy because the grid case is filled in below.
  for (Case c : cases) {
    if (c.expectedRects == 1 && c.input.empty()) {
      // Cell 5, for example, lands at x = 5 % 3 * 4 = 8, y = 5 / 3 * 4 = 4.
      for (int i = 0; i < 9; ++i) c.input.push_back({static_cast<float>(i % 3 * 4), static_cast<float>(i / 3 * 4), 4, 4});
    }
    engine::ClipRegion region;
    for (const auto& r : c.input) region.Add(r);
    region.Build();
    EXPECT_EQ(region.Rects().size(), c.expectedRects) << c.what;
    // Same pixels as the union of the snapped input, each covered exactly once.
    std::vector<engine::PixelRect> snapped;
    for (const auto& r : c.input) {
      const float left = std::round(r.x), top = std::round(r.y);
      // The size comes from rounded edges, not a rounded width: x 3.6 and width 3.0 give edges 4
      // and 7.
      snapped.push_back({left, top, std::round(r.x + r.width) - left, std::round(r.y + r.height) - top});
    }
    const auto wanted = Coverage(snapped, 20);
    const auto got = Coverage(region.Rects(), 20);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      ASSERT_EQ(got[i], wanted[i] > 0 ? 1 : 0) << c.what << " at pixel " << i;
    }
  }
}

}  // namespace
