#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Sizes its own rectangle to its content on each axis: the preferred (or minimum) size
// of a layout group, a text or an image on the same object. Applied with the canvas
// layout, children before parents, so a column of fitted labels fits its labels.
class ContentSizeFitter final : public Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void Apply(int axis);
};

}  // namespace engine
