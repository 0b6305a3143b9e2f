#pragma once

#include "engine/time/FrameClock.h"

namespace engine {

// A clock for tests and headless runs: every frame lasts exactly frameSeconds, and no
// real time passes, so a minute of game runs as fast as the CPU allows.
class SimulatedClock final : public FrameClock {
 public:
  // frameSeconds must be positive and finite (std::invalid_argument otherwise).
  explicit SimulatedClock(double frameSeconds = 1.0 / 60.0);

  double BeginFrame() override;
  [[nodiscard]] double Now() const override { return now_; }

  [[nodiscard]] double frameSeconds() const noexcept { return frameSeconds_; }
  // Changes the length of the following frames (a hitch, a slower device).
  void SetFrameSeconds(double frameSeconds);

 private:
  double frameSeconds_;
  double now_ = 0.0;
};

}  // namespace engine
