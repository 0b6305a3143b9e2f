/*
 * Answers with the system clock unless a process-wide override is set. One mutex guards the
 * override, so threads may read and change it concurrently.
 */
#include "engine/core/WallClock.h"

#include <mutex>

namespace engine {
namespace {

std::mutex clockMutex;
std::optional<WallClock::TimePoint> overrideNow;

}  // namespace

WallClock::TimePoint WallClock::Now() {
  std::lock_guard lock(clockMutex);
  if (overrideNow) return *overrideNow;
  return std::chrono::system_clock::now();
}

void WallClock::Override(TimePoint fixedNow) {
  std::lock_guard lock(clockMutex);
  overrideNow = fixedNow;
}

void WallClock::Advance(std::chrono::system_clock::duration by) {
  std::lock_guard lock(clockMutex);
  // Without an override this starts from the system time and leaves the clock standing there; with
  // 10:00 set, two hours make it 12:00.
  overrideNow = overrideNow.value_or(std::chrono::system_clock::now()) + by;
}

void WallClock::ClearOverride() {
  std::lock_guard lock(clockMutex);
  overrideNow.reset();
}

bool WallClock::IsOverridden() {
  std::lock_guard lock(clockMutex);
  return overrideNow.has_value();
}

}  // namespace engine
