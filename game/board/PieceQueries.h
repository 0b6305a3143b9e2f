#pragma once

#include "game/board/Node.h"
#include "game/pieces/Item.h"

namespace game {

// Questions the hints and the board's requests ask of a cell's piece.

// The cell holds a piece that can be moved (not held by a lock).
[[nodiscard]] inline bool IsMovablePiece(const Node* cell) {
  return cell != nullptr && cell->item && cell->item->Movable();
}

// The piece fires by itself when touched: a breaker or a colour cone.
[[nodiscard]] inline bool FiresOnTouch(const Item& piece) {
  return Item::IsBreaker(piece.type) || piece.type == ITEM_TYPE::ITEM_COLORCONE;
}

}  // namespace game
