#pragma once

#include "engine/scene/Component.h"
#include "game/common/GameEnums.h"

namespace game {

class Node;

// A lock over a piece: the piece cannot fall, and a hit breaks the lock instead.
class Cage : public engine::Component {
 public:
  LOCK_TYPE type = LOCK_TYPE::NONE;
  Node* node = nullptr;
};

}  // namespace game
