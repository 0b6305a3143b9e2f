/*
 * Resizes a rectangle on one axis to the minimum or preferred size that LayoutUtility measures for
 * it, leaving unconstrained axes alone.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Axis 0 is horizontal; any other value is treated as vertical.
void ContentSizeFitter::Apply(int axis) {
  const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  if (mode == FitMode::Unconstrained) return;
  RectTransform* rect = RectTransform::Of(gameObject());
  const float size = mode == FitMode::PreferredSize ? LayoutUtility::GetPreferredSize(*rect, axis)
                                                    : LayoutUtility::GetMinSize(*rect, axis);
  rect->SetSizeWithCurrentAnchors(axis, size);
}

}  // namespace engine
