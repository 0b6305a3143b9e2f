#include "engine/time/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Time that moves only when the test says so; the pacer's sleeps move it too.
class ManualClock final : public engine::FrameClock {
 public:
  double BeginFrame() override { return 0.0; }
  [[nodiscard]] double Now() const override { return now; }
  double now = 0.0;
};

struct PacedRun {
  std::vector<double> frameEnds;  // when each frame, sleep included, was over
  std::vector<double> sleeps;
};

// Runs frames whose work (drawing and presenting) takes the given seconds each.
PacedRun RunFrames(const std::vector<double>& work, double refreshHz) {
  ManualClock clock;
  PacedRun run;
  engine::FramePacer pacer(clock, refreshHz, [&](double seconds) {
    run.sleeps.push_back(seconds);
    clock.now += seconds;
  });
  for (double seconds : work) {
    clock.now += seconds;
    pacer.EndFrame();
    run.frameEnds.push_back(clock.now);
  }
  return run;
}

TEST(FramePacerTest, QuickFramesWithoutVsyncSleepToEachSixtiethOfASecond) {
  const PacedRun run = RunFrames({0.002, 0.001, 0.004, 0.0005, 0.003}, 0.0);
  ASSERT_EQ(run.sleeps.size(), 4u) << "the first frame only sets the first deadline";
  for (std::size_t i = 1; i < run.frameEnds.size(); ++i) {
    EXPECT_NEAR(run.frameEnds[i] - run.frameEnds[i - 1], 1.0 / 60.0, 1e-9) << "frame " << i;
  }
}

TEST(FramePacerTest, APresentThatWaitsForTheRefreshIsNeverSleptOn) {
  // Vsync at 60 Hz: each present returns one refresh after the previous one, give or
  // take the timer's jitter.
  const PacedRun run = RunFrames({0.0167, 0.01668, 0.01666, 0.0167, 0.01667}, 60.0);
  double slept = 0.0;
  for (double seconds : run.sleeps) slept += seconds;
  EXPECT_LT(slept, 0.0001) << "at most the jitter";
  EXPECT_NEAR(run.frameEnds.back() - run.frameEnds.front(), 4 * 0.01667, 0.0002);
}

TEST(FramePacerTest, ALateFrameIsNotMadeUpByABurstOfQuickOnes) {
  const PacedRun run = RunFrames({0.001, 0.2, 0.001, 0.001, 0.001}, 60.0);
  // After the 0.2 s frame the deadlines start again from its end.
  EXPECT_NEAR(run.frameEnds[2] - run.frameEnds[1], 1.0 / 60.0, 1e-9);
  EXPECT_NEAR(run.frameEnds[3] - run.frameEnds[2], 1.0 / 60.0, 1e-9);
  EXPECT_NEAR(run.frameEnds[4] - run.frameEnds[3], 1.0 / 60.0, 1e-9);
}

TEST(FramePacerTest, FollowsTheDisplaysRefreshRate) {
  const PacedRun run = RunFrames({0.001, 0.001, 0.001}, 120.0);
  EXPECT_NEAR(run.frameEnds[2] - run.frameEnds[1], 1.0 / 120.0, 1e-9);
}

}  // namespace
