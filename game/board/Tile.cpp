/*
 * Draws the outline of the playable area by placing a border piece on the open sides of light and
 * dard tiles. SetBorder runs the four side methods; each describes its side in a BorderSide, and
 * PlaceBorder tests the neighbours, builds the template name from them and attaches the piece to
 * the tile. The neighbouring tiles must be in place beforehand, since the choice is made from what
 * they hold at that moment.
 */
#include "game/board/Tile.h"

#include <string>

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "game/board/Node.h"
#include "game/common/Configuration.h"

namespace game {

namespace {

// A border side: which neighbours close it and how its ends are named.
struct BorderSide {
  std::string_view first;           // "top_"
  std::string_view folder;          // template folder of the side
  // The getters are member pointers, so one routine can look in a different direction for each
  // side.
  Node* (Node::*outer)() const;     // the neighbour across the side
  // The start is the left end of a top or bottom side and the top end of a left or right side.
  Node* (Node::*startDiagonal)() const;
  Node* (Node::*startNeighbor)() const;
  std::string_view startBevel, startStraight, startCorner;
  Node* (Node::*endDiagonal)() const;
  Node* (Node::*endNeighbor)() const;
  std::string_view endBevel, endStraight, endCorner;
  // Unit direction away from the tile, multiplied by the tile's `borderPosition`.
  engine::Vec3 outward;
};

// Example for the top side: nothing above or on either upper diagonal, a tile to the left and none
// to the right. The name becomes "top_" + "top_" + "right_corner", so top_top_right_corner is
// looked up in the side's folder.
void PlaceBorder(Tile& tile, const BorderSide& side) {
  if (tile.type != TILE_TYPE::LIGHT_TILE && tile.type != TILE_TYPE::DARD_TILE) return;
  const Node* node = tile.node;
  // A tile across the side means the area goes on there, so no border is drawn.
  if (node == nullptr || Tile::TileNode((node->*side.outer)())) return;
  std::string name(side.first);
  // The diagonal is tested first: a tile there makes the outline turn outwards at this end,
  // whatever the direct neighbour holds.
  if (Tile::TileNode((node->*side.startDiagonal)())) {
    name += side.startBevel;
  } else if (Tile::TileNode((node->*side.startNeighbor)())) {
    name += side.startStraight;
  } else {
    name += side.startCorner;
  }
  if (Tile::TileNode((node->*side.endDiagonal)())) {
    name += side.endBevel;
  } else if (Tile::TileNode((node->*side.endNeighbor)())) {
    name += side.endStraight;
  } else {
    name += side.endCorner;
  }
  const engine::Vec3 position = tile.transform()->position() + side.outward * tile.borderPosition;
  engine::GameObject* border = engine::Resources::Instantiate(std::string(side.folder) + name, position);
  if (border == nullptr) return;
  border->SetName(name);
  border->transform()->SetParent(tile.transform(), true);
}

}  // namespace

// Null counts as no tile, so cells at the rim of the board get their borders without a special
// case.
bool Tile::TileNode(const Node* check) {
  if (check == nullptr) return false;
  const Tile* tile = check->tile.get();
  return tile != nullptr && (tile->type == TILE_TYPE::LIGHT_TILE || tile->type == TILE_TYPE::DARD_TILE);
}

void Tile::SetBorder() {
  SetBorderTop();
  SetBorderBottom();
  SetBorderLeft();
  SetBorderRight();
}

void Tile::SetBorderTop() {
  PlaceBorder(*this, {"top_", Configuration::TileBorderTop(), &Node::TopNeighbor, &Node::TopLeftNeighbor,
                      &Node::LeftNeighbor, "left_bevel_", "top_", "left_corner_", &Node::TopRightNeighbor,
                      &Node::RightNeighbor, "right_bevel", "top", "right_corner", {0.0f, 1.0f, 0.0f}});
}

void Tile::SetBorderBottom() {
  PlaceBorder(*this, {"bottom_", Configuration::TileBorderBottom(), &Node::BottomNeighbor, &Node::BottomLeftNeighbor,
                      &Node::LeftNeighbor, "left_bevel_", "bottom_", "left_corner_", &Node::BottomRightNeighbor,
                      &Node::RightNeighbor, "right_bevel", "bottom", "right_corner", {0.0f, -1.0f, 0.0f}});
}

void Tile::SetBorderLeft() {
  PlaceBorder(*this, {"left_", Configuration::TileBorderLeft(), &Node::LeftNeighbor, &Node::TopLeftNeighbor,
                      &Node::TopNeighbor, "top_bevel_", "left_", "top_corner_", &Node::BottomLeftNeighbor,
                      &Node::BottomNeighbor, "bottom_bevel", "left", "bottom_corner", {-1.0f, 0.0f, 0.0f}});
}

// A tile with no neighbours gets right_top_corner_bottom_corner here; the trailing underscore of
// the start parts joins the two ends.
void Tile::SetBorderRight() {
  PlaceBorder(*this, {"right_", Configuration::TileBorderRight(), &Node::RightNeighbor, &Node::TopRightNeighbor,
                      &Node::TopNeighbor, "top_bevel_", "right_", "top_corner_", &Node::BottomRightNeighbor,
                      &Node::BottomNeighbor, "bottom_bevel", "right", "bottom_corner", {1.0f, 0.0f, 0.0f}});
}

}  // namespace game
