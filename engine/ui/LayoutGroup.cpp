/*
 * Measures and places the children of a row or column, one axis at a time. PreferredSize and
 * MinSize add the children up along the line and take the largest across it; Arrange turns the
 * group's own current size into a position and size for each child. The group's rectangle must
 * therefore have its final size on an axis before Arrange runs for it. For controlled axes the
 * child sizes come from LayoutUtility, which calls back into nested groups.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

float Along(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }

// Puts the child's edge `position` units in from the group's left (axis 0) or top
// (axis 1) edge, `size` long.
void PlaceChild(RectTransform& child, int axis, float position, float size) {
  if (axis == 0) {
    child.anchorMin.x = 0.0f;
    child.anchorMax.x = 0.0f;
    child.sizeDelta.x = size;
    // The anchored position locates the pivot, not the edge. At position 10 with size 100 and
    // pivot 0.5 it is 60.
    child.anchoredPosition.x = position + size * child.pivot.x;
  } else {
    child.anchorMin.y = 1.0f;
    child.anchorMax.y = 1.0f;
    child.sizeDelta.y = size;
    // Canvas y points up while position counts down from the top, so the value is negative:
    // position 10, size 40 and pivot 0.5 give -30.
    child.anchoredPosition.y = -position - size * (1.0f - child.pivot.y);
  }
}

}  // namespace

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> children;
  const Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) {
    const Transform* child = t->GetChild(i);
    if (child->IsDestroyed() || !child->gameObject()->activeInHierarchy()) continue;
    auto* rect = child->gameObject()->GetComponent<RectTransform>();
    if (rect == nullptr) continue;
    // A disabled LayoutElement does not take its child out of the layout.
    if (const auto* element = rect->GetComponent<LayoutElement>(); element != nullptr && element->enabled() &&
                                                                    element->ignoreLayout) {
      continue;
    }
    children.push_back(rect);
  }
  return children;
}

float LayoutGroup::ChildSize(RectTransform& child, int axis, bool preferredNotMin) const {
  // An uncontrolled child counts with its current size, for the minimum as well as the preferred
  // size.
  if (!Controls(axis)) return Along(child.size(), axis);
  return preferredNotMin ? LayoutUtility::GetPreferredSize(child, axis) : LayoutUtility::GetMinSize(child, axis);
}

float LayoutGroup::PreferredSize(int axis) const {
  const auto children = LayoutChildren();
  float total = 0.0f;
  for (RectTransform* child : children) {
    const float size = ChildSize(*child, axis, true);
    // Children of 50 and 70 with spacing 10 and no padding need 130 along the line but 70 across
    // it.
    total = axis == LineAxis() ? total + size : std::max(total, size);
  }
  if (axis == LineAxis() && children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
  return total + PaddingSum(axis);
}

float LayoutGroup::MinSize(int axis) const {
  const auto children = LayoutChildren();
  float total = 0.0f;
  for (RectTransform* child : children) {
    const float size = ChildSize(*child, axis, false);
    total = axis == LineAxis() ? total + size : std::max(total, size);
  }
  if (axis == LineAxis() && children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
  return total + PaddingSum(axis);
}

void LayoutGroup::Arrange(int axis) {
  const auto children = LayoutChildren();
  // Also protects the gap count below, where size() - 1 would wrap around for an empty list.
  if (children.empty()) return;
  RectTransform* own = RectTransform::Of(gameObject());
  const float available = Along(own->size(), axis) - PaddingSum(axis);
  const float alignment = axis == 0 ? HorizontalFraction(childAlignment) : VerticalFractionFromTop(childAlignment);

  if (axis != LineAxis()) {
    for (RectTransform* child : children) {
      float size = Along(child->size(), axis);
      if (Controls(axis)) {
        const float minimum = LayoutUtility::GetMinSize(*child, axis);
        const bool flexible = Expands(axis) || LayoutUtility::GetFlexibleSize(*child, axis) > 0.0f;
        const float preferred = LayoutUtility::GetPreferredSize(*child, axis);
        // The minimum wins over the space there is. With 100 available, a preferred size of 150
        // and a minimum of 120, the child gets 120 and overflows.
        size = std::max(minimum, flexible ? available : std::min(available, preferred));
      }
      PlaceChild(*child, axis, PaddingStart(axis) + (available - size) * alignment, size);
    }
    return;
  }

  std::vector<float> sizes;
  std::vector<float> weights;
  float total = spacing * static_cast<float>(children.size() - 1);
  float weightSum = 0.0f;
  for (RectTransform* child : children) {
    sizes.push_back(ChildSize(*child, axis, true));
    total += sizes.back();
    float weight = LayoutUtility::GetFlexibleSize(*child, axis);
    // Force-expand gives each child a weight of at least 1; larger flexible sizes keep their
    // bigger share.
    if (Expands(axis)) weight = std::max(weight, 1.0f);
    weights.push_back(weight);
    weightSum += weight;
  }
  // Negative when the children do not fit. They are not shrunk then; the alignment decides which
  // side spills over.
  float surplus = available - total;
  std::vector<float> slots = sizes;
  if (surplus > 0.0f && weightSum > 0.0f) {
    for (std::size_t i = 0; i < children.size(); ++i) {
      // With 300 available, sizes 50 and 70, spacing 10 and equal weights, the surplus of 170
      // gives 85 each, so the slots are 135 and 155. Uncontrolled children keep 50 and 70 inside
      // them.
      const float share = surplus * weights[i] / weightSum;
      slots[i] += share;
      if (Controls(axis)) sizes[i] += share;
    }
    // The slots now fill the line, so nothing is left to shift the whole row by.
    surplus = 0.0f;
  }
  float position = PaddingStart(axis) + surplus * alignment;
  for (std::size_t i = 0; i < children.size(); ++i) {
    PlaceChild(*children[i], axis, position + (slots[i] - sizes[i]) * alignment, sizes[i]);
    position += slots[i] + spacing;
  }
}

}  // namespace engine
