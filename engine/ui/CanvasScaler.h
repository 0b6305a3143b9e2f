#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// How big a canvas unit is on screen. Beside a Canvas on the same object.
//
// ScaleWithScreenSize scales a layout made for `referenceResolution` to the screen:
// the width ratio and the height ratio are blended in log space by
// `matchWidthOrHeight` (0 matches the width, 1 the height, 0.5 both equally), so a
// blend never favours enlarging over shrinking. ConstantPixelSize uses `scaleFactor`.
class CanvasScaler final : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{720.0f, 1280.0f};
  float matchWidthOrHeight = 0.0f;
  float scaleFactor = 1.0f;

  // Screen pixels per canvas unit for a screen of this size (logical pixels).
  [[nodiscard]] float ScaleFactorFor(float screenWidth, float screenHeight) const;
};

}  // namespace engine
