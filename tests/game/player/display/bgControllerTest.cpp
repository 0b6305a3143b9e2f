/*
 * Checks which background index a level number gives, mostly at the edges of the ranges.
 */
#include <gtest/gtest.h>

#include "game/player/display/bgController.h"

namespace game {
namespace {

TEST(bgControllerTest, BackgroundsFollowTheLevelWithLaterRangesWinningOnTheirBoundary) {
  // Level 20 gives 1, not 0, and levels past 120 give -1.
  const std::pair<int, int> cases[] = {{1, 0},  {19, 0}, {20, 1}, {34, 1},  {35, 2},  {50, 3},  {64, 3},   {65, 4},
                                       {79, 4}, {80, 5}, {95, 6}, {109, 6}, {110, 7}, {120, 7}, {121, -1}, {500, -1}};
  for (const auto &[stage, index] : cases) {
    EXPECT_EQ(bgController::BackgroundIndex(stage), index) << "level " << stage;
  }
}

}  // namespace
}  // namespace game
