#pragma once

#include <string>

#include "engine/core/Math.h"

namespace game {

// A colour given as RGBA in 0-255 terms.
[[nodiscard]] constexpr engine::Color Rgba255(int r, int g, int b, int a = 255) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}

// "RRGGBB": the six uppercase hex digits of a colour's red, green and blue, as a rich-text
// colour tag reads them.
[[nodiscard]] std::string HexRgb(engine::Color color);

// The login gateway's palette: a light card on a dark scrim, Google-style blue accents.
struct LoginGatewayColors {
  static constexpr engine::Color PageScrimColor = Rgba255(12, 18, 31, 235);
  static constexpr engine::Color SurfaceColor = Rgba255(248, 250, 252);
  static constexpr engine::Color SurfaceSecondaryColor = Rgba255(241, 245, 249);
  static constexpr engine::Color InkColor = Rgba255(32, 33, 36);
  static constexpr engine::Color SecondaryInkColor = Rgba255(95, 99, 104);
  static constexpr engine::Color StatusColor = Rgba255(95, 99, 104);
  static constexpr engine::Color AgreementUncheckedColor = Rgba255(230, 236, 244);
  static constexpr engine::Color AgreementCheckedColor = Rgba255(26, 115, 232);
  static constexpr engine::Color LinkActiveColor = Rgba255(26, 115, 232);
  static constexpr engine::Color LinkDisabledColor = Rgba255(154, 160, 166);
  static constexpr engine::Color PrimaryButtonColor = Rgba255(255, 255, 255);
  static constexpr engine::Color PrimaryButtonDisabledColor = Rgba255(244, 246, 248);
  static constexpr engine::Color PrimaryButtonTextColor = Rgba255(32, 33, 36);
  static constexpr engine::Color PrimaryButtonTextDisabledColor = Rgba255(154, 160, 166);
  static constexpr engine::Color AgreementCheckmarkColor = Rgba255(255, 255, 255);
  static constexpr engine::Color AgreementCheckmarkIdleColor = Rgba255(121, 132, 145);
  // Not part of the palette proper: the rule between document sections.
  static constexpr engine::Color DividerColor = Rgba255(23, 28, 38, 31);
};

}  // namespace game
