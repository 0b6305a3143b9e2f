#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// A pixel colour for the drawing backend: straight (not premultiplied) 8-bit RGBA,
// alpha 255 opaque. Scene code uses the float engine::Color and converts at draw time.
struct Rgba8 {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;

  [[nodiscard]] static constexpr Rgba8 Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }

  // Alpha given as 0..1 (clamped), as scene colours carry it.
  [[nodiscard]] constexpr Rgba8 WithAlpha(float alpha) const {
    const float clamped = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
    return {r, g, b, static_cast<std::uint8_t>(clamped * 255.0f + 0.5f)};
  }

  friend constexpr bool operator==(const Rgba8&, const Rgba8&) = default;
};

namespace colors {
inline constexpr Rgba8 kWhite{255, 255, 255, 255};
inline constexpr Rgba8 kBlack{0, 0, 0, 255};
inline constexpr Rgba8 kTransparent{0, 0, 0, 0};
}  // namespace colors

// Scene colour (0..1 floats, clamped) to a pixel colour.
[[nodiscard]] inline Rgba8 ToRgba8(const Color& c) {
  auto channel = [](float v) {
    const float clamped = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
  };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

}  // namespace engine
