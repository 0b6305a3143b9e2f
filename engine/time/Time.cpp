/*
 * Serves frame time and its settings from one shared State, which the getters read and the three
 * setters change at once. Inside a fixed step, deltaTime and time switch to the fixed values, so
 * the same game code works in both kinds of update. A refused setting is logged and the previous
 * value stays in force.
 */
#include "engine/time/Time.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/time/TimeState.h"

namespace engine {

// The function-local static is built on the first call, so it is ready even for callers that run
// during static initialisation.
Time::State& Time::Mutable() noexcept {
  static State state;
  return state;
}

float Time::deltaTime() noexcept {
  const State& s = Mutable();
  return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() noexcept { return Mutable().unscaledDeltaTime; }
double Time::time() noexcept {
  const State& s = Mutable();
  return s.inFixedStep ? s.fixedTime : s.time;
}
double Time::unscaledTime() noexcept { return Mutable().unscaledTime; }
double Time::fixedTime() noexcept { return Mutable().fixedTime; }
double Time::realtimeSinceStartup() noexcept {
  const State& s = Mutable();
  // Without a clock this falls back to the last sampled frame time, so it is callable with no
  // clock set.
  return s.clock != nullptr ? s.clock->Now() : s.frameRealtime;
}
double Time::frameRealtime() noexcept { return Mutable().frameRealtime; }
std::int64_t Time::frameCount() noexcept { return Mutable().frameCount; }
bool Time::inFixedTimeStep() noexcept { return Mutable().inFixedStep; }
float Time::timeScale() noexcept { return Mutable().timeScale; }
float Time::fixedDeltaTime() noexcept { return Mutable().fixedDeltaTime; }
float Time::maximumDeltaTime() noexcept { return Mutable().maximumDeltaTime; }

void Time::SetTimeScale(float scale) {
  // isfinite is needed for NaN, which would pass the scale < 0 test. Zero is accepted here, unlike
  // in the two setters below.
  if (!std::isfinite(scale) || scale < 0.0f) {
    log::Error("Time: refused timeScale " + std::to_string(scale) + " (must be finite and not negative)");
    return;
  }
  Mutable().timeScale = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) {
    log::Error("Time: refused fixedDeltaTime " + std::to_string(seconds) + " (must be positive and finite)");
    return;
  }
  Mutable().fixedDeltaTime = seconds;
}

void Time::SetMaximumDeltaTime(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) {
    log::Error("Time: refused maximumDeltaTime " + std::to_string(seconds) + " (must be positive and finite)");
    return;
  }
  Mutable().maximumDeltaTime = seconds;
}

}  // namespace engine
