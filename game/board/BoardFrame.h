#pragma once

#include "engine/core/Math.h"

namespace game {

class itemGrid;
class Item;

// Positions in the board's own frame: the frame of itemGrid::NodeLocalPosition, with
// the cell pitch 0.96, whatever scale the grid has on screen.
[[nodiscard]] engine::Vec3 BoardPosition(const itemGrid& board, const Item& piece);
void SetBoardPosition(const itemGrid& board, Item& piece, engine::Vec3 boardPoint);
// A board-frame point in the frame of the piece's parent, for local tweens.
[[nodiscard]] engine::Vec3 BoardToParentFrame(const itemGrid& board, const Item& piece, engine::Vec3 boardPoint);

}  // namespace game
