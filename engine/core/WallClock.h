#pragma once

#include <chrono>
#include <optional>

namespace engine {

// The calendar clock ("now") as the game sees it: local wall time for timestamps, life
// refills and save times. Everything reads it here, never from the system directly, so
// a test can stand it still, move it forward by hours or back.
class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  static TimePoint Now();

  // Replaces the system clock until ClearOverride. Tests only.
  static void Override(TimePoint fixedNow);
  static void Advance(std::chrono::system_clock::duration by);
  static void ClearOverride();
  static bool IsOverridden();
};

}  // namespace engine
