#pragma once

#include <functional>

#include "engine/time/FrameClock.h"

namespace engine {

// Holds the window loop to one frame per display refresh when presenting does not do it
// itself (no vsync, as on a virtual display): after each frame it sleeps until that
// frame's deadline, one period after the previous one. A present that already waits for
// the refresh arrives at or past the deadline and is never slept on, so a working vsync
// is left to set the pace. A frame that ends late starts the next period from its own
// end: no burst of quick frames to catch up.
//
// Belongs to the window loop only; the simulated clock of tests is never paced.
class FramePacer {
 public:
  // Sleeps for the given seconds (> 0).
  using Sleep = std::function<void(double seconds)>;

  static constexpr double kFallbackRefreshHz = 60.0;

  // `refreshHz` is the display's refresh rate; 0 or less (unknown) means 60 Hz.
  FramePacer(const FrameClock& clock, double refreshHz, Sleep sleep = SleepFor);

  // Call once after each presented frame.
  void EndFrame();

  // Seconds per frame.
  [[nodiscard]] double period() const noexcept { return period_; }

  static void SleepFor(double seconds);

 private:
  const FrameClock& clock_;
  double period_;
  Sleep sleep_;
  double deadline_ = 0.0;
  bool started_ = false;
};

}  // namespace engine
