/*
 * Small value types for vectors and colours, with the interpolation, distance and angle helpers
 * that work on them. Angles are passed in degrees and turned into radians just before the
 * trigonometric calls. Functions that rely on cmath are not constexpr; the plain arithmetic is, so
 * it can be used in constants.
 */
#pragma once

#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegreesToRadians = kPi / 180.0f;
inline constexpr float kRadiansToDegrees = 180.0f / kPi;

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // The divisor must not be zero; nothing here checks it.
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  // Compares the floats exactly, so two results that differ only by rounding are unequal.
  constexpr bool operator==(const Vec2&) const = default;

  [[nodiscard]] float Magnitude() const { return std::sqrt(x * x + y * y); }
  [[nodiscard]] static constexpr Vec2 Zero() { return {0.0f, 0.0f}; }
  [[nodiscard]] static constexpr Vec2 One() { return {1.0f, 1.0f}; }
};

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float xValue, float yValue, float zValue = 0.0f) : x(xValue), y(yValue), z(zValue) {}
  // Explicit, so a Vec2 does not become a Vec3 unasked; otherwise Distance(Vec2, Vec3) would
  // compile and take the missing z as 0.
  constexpr explicit Vec3(Vec2 v, float zValue = 0.0f) : x(v.x), y(v.y), z(zValue) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;

  [[nodiscard]] constexpr Vec2 xy() const { return {x, y}; }
  [[nodiscard]] float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  [[nodiscard]] static constexpr Vec3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  [[nodiscard]] static constexpr Vec3 One() { return {1.0f, 1.0f, 1.0f}; }
};

// Component-wise product, as a scale applies to a point.
[[nodiscard]] constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

[[nodiscard]] inline float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
[[nodiscard]] inline float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }

// Unclamped: t outside 0..1 extrapolates, which overshooting easings rely on.
[[nodiscard]] constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Both components share one t, so the result stays on the line through a and b: from (0, 0) to
// (10, 20), t = 1.2 gives about (12, 24).
[[nodiscard]] constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
[[nodiscard]] constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// The signed difference target - current in degrees, wrapped to (-180, 180].
[[nodiscard]] inline float DeltaAngle(float current, float target) {
  // fmod keeps the sign of the difference and leaves it within -360..360, so one correction is
  // enough. From 350 to 10 the difference is -340, which becomes 20. Both 180 and -180 come out as
  // 180.
  float delta = std::fmod(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta <= -180.0f) delta += 360.0f;
  return delta;
}

// Rotates a point about the z axis by angle degrees, counter-clockwise.
[[nodiscard]] inline Vec3 RotateZ(Vec3 v, float degrees) {
  // cos and sin take radians. Turning (1, 0) by 90 degrees gives (0, 1) up to rounding, and z
  // passes through unchanged.
  const float r = degrees * kDegreesToRadians;
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// Linear RGBA, each channel 0..1.
struct Color {
  // A default colour is opaque white, which leaves whatever it multiplies unchanged.
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
  constexpr bool operator==(const Color&) const = default;

  [[nodiscard]] static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  [[nodiscard]] static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  [[nodiscard]] static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

// Blends alpha like the other channels and does not clamp: with t = 1.5, a channel going from 0 to
// 1 ends at 1.5, outside the usual range.
[[nodiscard]] constexpr Color Lerp(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace engine
