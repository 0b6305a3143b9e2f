#pragma once

#include "engine/scene/Component.h"
#include "game/common/GameEnums.h"

namespace game {

class Node;

// The background of a cell, and the border pieces drawn where the playable area ends.
class Tile : public engine::Component {
 public:
  TILE_TYPE type = TILE_TYPE::NONE;
  Node* node = nullptr;
  float borderPosition = 0.0f;  // outward offset of border pieces from the tile centre, world units

  // True when check exists and is a light or dark (playable) tile.
  [[nodiscard]] static bool TileNode(const Node* check);

  void SetBorder();
  void SetBorderTop();
  void SetBorderBottom();
  void SetBorderLeft();
  void SetBorderRight();
};

}  // namespace game
