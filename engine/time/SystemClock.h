#pragma once

#include <chrono>

#include "engine/time/FrameClock.h"

namespace engine {

// The app's clock: the system's monotonic timer. The only place in the engine that
// reads the system time for frames.
class SystemClock final : public FrameClock {
 public:
  SystemClock();

  double BeginFrame() override;
  [[nodiscard]] double Now() const override;

 private:
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastFrame_;
};

}  // namespace engine
