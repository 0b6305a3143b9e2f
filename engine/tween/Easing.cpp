/*
 * Maps tween progress to eased progress with stateless functions of t. TweenManager::Apply calls
 * the chosen curve only for progress strictly between 0 and 1 and writes the ends itself. The
 * in-out curves use one formula below 0.5 and a mirrored one from there on, and the two halves
 * meet at 0.5.
 */
#include "engine/tween/Easing.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine {
namespace {

constexpr float kBack = 1.70158f;
// The in-out form halves the curve's height, so it needs a larger constant to keep the same
// overshoot: about 10% in both cases.
constexpr float kBackInOut = kBack * 1.525f;

}  // namespace

float Linear(float t) noexcept { return t; }
float EaseInQuad(float t) noexcept { return t * t; }
float EaseOutQuad(float t) noexcept { return 1.0f - (1.0f - t) * (1.0f - t); }
float EaseInOutQuad(float t) noexcept {
  // At t = 0.75 the second half gives 1 - 0.5² / 2 = 0.875, the mirror of 0.125 at t = 0.25.
  return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
}
float EaseInCubic(float t) noexcept { return t * t * t; }
float EaseOutCubic(float t) noexcept { return 1.0f - std::pow(1.0f - t, 3.0f); }
float EaseInOutCubic(float t) noexcept {
  return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
}
float EaseInOutQuart(float t) noexcept {
  return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
}
float EaseInSine(float t) noexcept { return 1.0f - std::cos(t * kPi / 2.0f); }
float EaseOutSine(float t) noexcept { return std::sin(t * kPi / 2.0f); }
float EaseInOutSine(float t) noexcept { return -(std::cos(kPi * t) - 1.0f) / 2.0f; }
// The power alone would give 2^-10, about 0.001, at t = 0, hence the exact 0.
float EaseInExpo(float t) noexcept { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f); }
float EaseOutExpo(float t) noexcept { return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }
float EaseInOutExpo(float t) noexcept {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
}
float EaseInOutCirc(float t) noexcept {
  // At t = 0.3 this is (1 - sqrt(1 - 0.36)) / 2 = 0.1. Far outside 0..1 the root's argument turns
  // negative and the result is NaN.
  return t < 0.5f ? (1.0f - std::sqrt(1.0f - std::pow(2.0f * t, 2.0f))) / 2.0f
                  : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
}
float EaseInBack(float t) noexcept { return (kBack + 1.0f) * t * t * t - kBack * t * t; }
float EaseOutBack(float t) noexcept {
  const float u = t - 1.0f;
  return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
}
float EaseInOutBack(float t) noexcept {
  return t < 0.5f ? (std::pow(2.0f * t, 2.0f) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) / 2.0f
                  : (std::pow(2.0f * t - 2.0f, 2.0f) * ((kBackInOut + 1.0f) * (t * 2.0f - 2.0f) + kBackInOut) + 2.0f) /
                        2.0f;
}
float EaseOutElastic(float t) noexcept {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // One sine period spans 0.3 of t.
  constexpr float c4 = (2.0f * kPi) / 3.0f;
  return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
}
float EaseOutBounce(float t) noexcept {
  // Equals d1 squared, so the first arc reaches exactly 1 at t = 1 / d1. The later arcs dip to
  // 0.75, 0.9375 and 0.984375 and return to 1 at each boundary.
  constexpr float n1 = 7.5625f;
  constexpr float d1 = 2.75f;
  if (t < 1.0f / d1) return n1 * t * t;
  if (t < 2.0f / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

float PunchCurve(float t) noexcept {
  // At t = 1 the formula would leave about 0.0008, so the ends are forced to 0 and the object
  // returns exactly to its start.
  if (t <= 0.0f || t >= 1.0f) return 0.0f;
  constexpr float period = 0.3f;
  return std::pow(2.0f, -10.0f * t) * std::sin(t * (2.0f * kPi) / period);
}

}  // namespace engine
