/*
 * Advances time by a fixed step per BeginFrame, independent of real time.
 */
#include "engine/time/SimulatedClock.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

SimulatedClock::SimulatedClock(double frameSeconds) : frameSeconds_(0.0) { SetFrameSeconds(frameSeconds); }

double SimulatedClock::BeginFrame() {
  now_ += frameSeconds_;
  return frameSeconds_;
}

void SimulatedClock::SetFrameSeconds(double frameSeconds) {
  // Checked before the assignment, so a rejected value leaves the previous step in force; the
  // constructor relies on the same check.
  if (!std::isfinite(frameSeconds) || frameSeconds <= 0.0) {
    throw std::invalid_argument("SimulatedClock: frame length must be positive and finite, got " +
                                std::to_string(frameSeconds));
  }
  frameSeconds_ = frameSeconds;
}

}  // namespace engine
