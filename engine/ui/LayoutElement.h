#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Overrides what layout groups and size fitters read of an element. Sizes are in
// canvas units; a negative value means "not set" (the element's content decides).
// `ignoreLayout` takes the element out of its parent's layout group altogether.
class LayoutElement final : public Component {
 public:
  bool ignoreLayout = false;
  float minWidth = -1.0f;
  float minHeight = -1.0f;
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;
  // Share of left-over space; 0 or negative takes none.
  float flexibleWidth = -1.0f;
  float flexibleHeight = -1.0f;
};

}  // namespace engine
