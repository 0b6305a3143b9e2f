/*
 * Measures frame lengths and time since construction with std::chrono::steady_clock, which cannot
 * run backwards; each BeginFrame restarts the interval that the next one returns.
 */
#include "engine/time/SystemClock.h"

namespace engine {

SystemClock::SystemClock() : start_(std::chrono::steady_clock::now()), lastFrame_(start_) {}

double SystemClock::BeginFrame() {
  const auto now = std::chrono::steady_clock::now();
  const double elapsed = std::chrono::duration<double>(now - lastFrame_).count();
  lastFrame_ = now;
  return elapsed;
}

double SystemClock::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace engine
