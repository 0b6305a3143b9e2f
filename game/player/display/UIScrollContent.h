#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Image;
}

namespace game {

// The map's scroll content: 720 wide and as high as its pictures plus 400, from Start.
class UIScrollContent : public engine::Component {
 public:
  std::vector<engine::Image*> images;

 protected:
  void Start() override;
};

}  // namespace game
