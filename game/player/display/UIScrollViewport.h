#pragma once

#include "engine/scene/Component.h"

namespace game {

// The map's scroll viewport: 720 x 1280 canvas units from Start.
class UIScrollViewport : public engine::Component {
 protected:
  void Start() override;
};

}  // namespace game
