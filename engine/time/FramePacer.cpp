/*
 * Sleeps away the rest of each frame's period, measured on the given clock.
 */
#include "engine/time/FramePacer.h"

#include <chrono>
#include <thread>

namespace engine {

FramePacer::FramePacer(const FrameClock& clock, double refreshHz, Sleep sleep)
    : clock_(clock), period_(1.0 / (refreshHz > 0.0 ? refreshHz : kFallbackRefreshHz)), sleep_(std::move(sleep)) {}

void FramePacer::EndFrame() {
  const double now = clock_.Now();
  if (!started_ || now >= deadline_) {
    started_ = true;
    deadline_ = now + period_;
    return;
  }
  sleep_(deadline_ - now);
  // Steps from the old deadline, not from the time after waking, so oversleeping does not add up.
  deadline_ += period_;
}

void FramePacer::SleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace engine
