#pragma once

#include "engine/scene/Component.h"

namespace game {

// A marker kept by dialog templates; it has no behaviour at run time.
class ScaleRate final : public engine::Component {
 public:
  bool UseMinner = false;
};

}  // namespace game
