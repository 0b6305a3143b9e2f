#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

// Lines up the direct children of its object (active ones with a rect transform and no
// ignoring LayoutElement) in a row or a column, first child first (left, or top).
//
// Along the line the children are `spacing` apart inside the `padding`. With
// `childControlWidth`/`Height` the group sets the children's sizes on that axis to
// their preferred sizes, and with `childForceExpand...` as well shares the left-over
// space among them; without control each keeps its own size and force-expand only
// spreads the slots they sit in. Whatever is left is distributed by `childAlignment`.
// The group anchors its children to its upper-left corner. Sizes are canvas units.
class LayoutGroup : public Component {
 public:
  RectOffset padding;
  float spacing = 0.0f;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  // The size the group needs for its children on an axis (0 horizontal, 1 vertical).
  [[nodiscard]] float PreferredSize(int axis) const;
  [[nodiscard]] float MinSize(int axis) const;
  // Places and sizes the children along one axis.
  void Arrange(int axis);

  [[nodiscard]] std::vector<RectTransform*> LayoutChildren() const;

 protected:
  // The axis the children are lined up along: 0 for a row, 1 for a column.
  [[nodiscard]] virtual int LineAxis() const = 0;

 private:
  [[nodiscard]] float ChildSize(RectTransform& child, int axis, bool preferredNotMin) const;
  [[nodiscard]] bool Controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
  [[nodiscard]] bool Expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
  [[nodiscard]] float PaddingSum(int axis) const {
    return axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
  }
  [[nodiscard]] float PaddingStart(int axis) const { return axis == 0 ? padding.left : padding.top; }
};

class HorizontalLayoutGroup final : public LayoutGroup {
 protected:
  [[nodiscard]] int LineAxis() const override { return 0; }
};

class VerticalLayoutGroup final : public LayoutGroup {
 protected:
  [[nodiscard]] int LineAxis() const override { return 1; }
};

}  // namespace engine
