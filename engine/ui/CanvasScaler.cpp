/*
 * Computes how many screen pixels one canvas unit covers, falling back to 1 for unusable settings
 * or sizes.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleFactorFor(float screenWidth, float screenHeight) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  // Keeps zero divisors and non-positive ratios away from log2 below.
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenWidth <= 0.0f || screenHeight <= 0.0f) {
    return 1.0f;
  }
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logWidth = std::log2(screenWidth / referenceResolution.x);
  const float logHeight = std::log2(screenHeight / referenceResolution.y);
  // With match 0.5, ratios 2 and 0.5 have logs 1 and -1, which blend to 0 and give scale 1, where
  // a plain average would give 1.25.
  return std::exp2(Lerp(logWidth, logHeight, match));
}

}  // namespace engine
