/*
 * Runs the fitters and layout groups below a root object, and answers what size an element asks
 * for. Rebuild collects the active objects once, parents before children, and then makes one pass
 * per axis over the fitters and groups it found. The size queries are the other half: LayoutGroup
 * calls them for the children it controls, and they call the group of a nested element, so a
 * request can descend through several levels.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

void CollectPreOrder(GameObject& object, const GameObject& root, std::vector<GameObject*>& out) {
  if (!object.activeInHierarchy()) return;
  // A nested canvas is left out with everything below it; the root itself may be a canvas.
  if (&object != &root && object.GetComponent<Canvas>() != nullptr) return;
  out.push_back(&object);
  Transform* t = object.transform();
  for (int i = 0; i < t->childCount(); ++i) {
    Transform* child = t->GetChild(i);
    if (!child->IsDestroyed()) CollectPreOrder(*child->gameObject(), root, out);
  }
}

// Treats a disabled component as absent, so the callers fall through to their next source of a
// size.
template <typename T>
T* EnabledComponent(const Component& on) {
  T* found = on.GetComponent<T>();
  return found != nullptr && found->enabled() ? found : nullptr;
}

}  // namespace

void LayoutRebuilder::Rebuild(GameObject& root) {
  std::vector<GameObject*> objects;
  CollectPreOrder(root, root, objects);
  // Found once per rebuild: fitters children first (reverse pre-order), groups parents
  // first (pre-order), each object's in component order.
  // Most objects have neither; the memoised GetComponent says so without walking their
  // components, and only objects that have one are asked for all of them.
  std::vector<ContentSizeFitter*> fitters;
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    if ((*it)->GetComponent<ContentSizeFitter>() == nullptr) continue;
    for (auto* fitter : (*it)->GetComponents<ContentSizeFitter>()) fitters.push_back(fitter);
  }
  std::vector<LayoutGroup*> groups;
  for (GameObject* object : objects) {
    if (object->GetComponent<LayoutGroup>() == nullptr) continue;
    for (auto* group : object->GetComponents<LayoutGroup>()) groups.push_back(group);
  }
  if (fitters.empty() && groups.empty()) return;
  for (int axis = 0; axis < 2; ++axis) {
    for (auto* fitter : fitters) {
      // Tested on each pass and not while collecting, so a component disabled in between is
      // skipped.
      if (fitter->enabled()) fitter->Apply(axis);
    }
    // Arrange reads its own rectangle's size, so groups follow the fitters. Parents come first
    // because a parent may set the size a nested group then divides among its children.
    for (auto* group : groups) {
      if (group->enabled()) group->Arrange(axis);
    }
  }
}

float LayoutUtility::GetMinSize(RectTransform& element, int axis) {
  if (const auto* layout = EnabledComponent<LayoutElement>(element)) {
    const float value = axis == 0 ? layout->minWidth : layout->minHeight;
    // Zero is a real setting and ends the search; a negative value falls through to the group.
    if (value >= 0.0f) return value;
  }
  if (const auto* group = EnabledComponent<LayoutGroup>(element)) return group->MinSize(axis);
  // Text and images have no minimum of their own, so they can be squeezed to nothing unless a
  // LayoutElement sets one.
  return 0.0f;
}

float LayoutUtility::GetPreferredSize(RectTransform& element, int axis) {
  const float minimum = GetMinSize(element, axis);
  if (const auto* layout = EnabledComponent<LayoutElement>(element)) {
    const float value = axis == 0 ? layout->preferredWidth : layout->preferredHeight;
    // The preferred size never drops below the minimum: a minWidth of 80 with a preferredWidth of
    // 50 gives 80.
    if (value >= 0.0f) return std::max(minimum, value);
  }
  float preferred = 0.0f;
  // The first match decides. An object with both a layout group and an image, such as a panel with
  // a background, is measured by its children and not by the sprite.
  if (const auto* group = EnabledComponent<LayoutGroup>(element)) {
    preferred = group->PreferredSize(axis);
  } else if (auto* text = EnabledComponent<Text>(element)) {
    preferred = axis == 0 ? text->preferredWidth() : text->preferredHeight();
  } else if (const auto* image = EnabledComponent<Image>(element)) {
    const Vec2 size = image->preferredSize();
    preferred = axis == 0 ? size.x : size.y;
  }
  return std::max(minimum, preferred);
}

float LayoutUtility::GetFlexibleSize(RectTransform& element, int axis) {
  if (const auto* layout = EnabledComponent<LayoutElement>(element)) {
    const float value = axis == 0 ? layout->flexibleWidth : layout->flexibleHeight;
    // Zero and negative settings both end up as 0, so the weights Arrange adds up cannot be
    // negative. A nested group's own children do not make it flexible.
    if (value > 0.0f) return value;
  }
  return 0.0f;
}

}  // namespace engine
