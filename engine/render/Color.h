#pragma once

#include <cstdint>

namespace engine {

// Straight (not premultiplied) 8-bit RGBA. Alpha 255 is opaque.
struct Color {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;

  [[nodiscard]] static constexpr Color Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }

  // Alpha given as 0..1 (clamped), as scene colours carry it.
  [[nodiscard]] constexpr Color WithAlpha(float alpha) const {
    const float clamped = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
    return {r, g, b, static_cast<std::uint8_t>(clamped * 255.0f + 0.5f)};
  }

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

namespace colors {
inline constexpr Color kWhite{255, 255, 255, 255};
inline constexpr Color kBlack{0, 0, 0, 255};
inline constexpr Color kTransparent{0, 0, 0, 0};
}  // namespace colors

}  // namespace engine
