#pragma once

namespace engine {

class GameObject;
class RectTransform;

// Applies layout groups and content-size fitters below an object: the horizontal axis
// first (fitters children first, then groups parents first), then the vertical axis the
// same way, so that wrapped text heights follow the widths just set.
class LayoutRebuilder {
 public:
  static void Rebuild(GameObject& root);
};

// What an element asks for on an axis (0 horizontal, 1 vertical), in canvas units: a
// LayoutElement's setting, else its layout group's, text's or image's; 0 for an element
// with no content.
class LayoutUtility {
 public:
  [[nodiscard]] static float GetPreferredSize(RectTransform& element, int axis);
  [[nodiscard]] static float GetMinSize(RectTransform& element, int axis);
  // 0 when the element takes no left-over space.
  [[nodiscard]] static float GetFlexibleSize(RectTransform& element, int axis);
};

}  // namespace engine
