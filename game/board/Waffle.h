#pragma once

#include "engine/scene/Component.h"
#include "game/common/GameEnums.h"

namespace game {

class Node;

// A layered floor under a piece; `type` is the number of layers left (1..3).
class Waffle : public engine::Component {
 public:
  WAFFLE_TYPE type = WAFFLE_TYPE::NONE;
  Node* node = nullptr;
};

}  // namespace game
