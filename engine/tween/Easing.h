#pragma once

namespace engine {

// Easing curves: progress t in 0..1 to eased progress, with f(0) = 0 and f(1) = 1.
// "Back" and "Elastic" curves leave 0..1 on the way. Standard Penner formulas.
using EaseFunction = float (*)(float t);

[[nodiscard]] float Linear(float t) noexcept;
[[nodiscard]] float EaseInQuad(float t) noexcept;
[[nodiscard]] float EaseOutQuad(float t) noexcept;
[[nodiscard]] float EaseInOutQuad(float t) noexcept;
[[nodiscard]] float EaseInCubic(float t) noexcept;
[[nodiscard]] float EaseOutCubic(float t) noexcept;
[[nodiscard]] float EaseInOutCubic(float t) noexcept;
[[nodiscard]] float EaseInOutQuart(float t) noexcept;
[[nodiscard]] float EaseInSine(float t) noexcept;
[[nodiscard]] float EaseOutSine(float t) noexcept;
[[nodiscard]] float EaseInOutSine(float t) noexcept;
[[nodiscard]] float EaseInExpo(float t) noexcept;
[[nodiscard]] float EaseOutExpo(float t) noexcept;
[[nodiscard]] float EaseInOutExpo(float t) noexcept;
[[nodiscard]] float EaseInOutCirc(float t) noexcept;
[[nodiscard]] float EaseInBack(float t) noexcept;
[[nodiscard]] float EaseOutBack(float t) noexcept;
[[nodiscard]] float EaseInOutBack(float t) noexcept;
[[nodiscard]] float EaseOutElastic(float t) noexcept;
[[nodiscard]] float EaseOutBounce(float t) noexcept;

// The punch curve: 0 at both ends, a decaying oscillation between (first peak ≈ 0.6
// at t = 0.075), as the classic punch tweens use.
[[nodiscard]] float PunchCurve(float t) noexcept;

}  // namespace engine
