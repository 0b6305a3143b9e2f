/*
 * Converts piece positions between the board's frame and other frames by way of world space, so a
 * piece need not be a child of the board.
 */
#include "game/board/BoardFrame.h"

#include "engine/scene/GameObject.h"
#include "game/board/itemGrid.h"
#include "game/pieces/Item.h"

namespace game {

engine::Vec3 BoardPosition(const itemGrid& board, const Item& piece) {
  return board.transform()->InverseTransformPoint(piece.transform()->position());
}

void SetBoardPosition(const itemGrid& board, Item& piece, engine::Vec3 boardPoint) {
  piece.transform()->SetPosition(board.transform()->TransformPoint(boardPoint));
}

engine::Vec3 BoardToParentFrame(const itemGrid& board, const Item& piece, engine::Vec3 boardPoint) {
  const engine::Vec3 world = board.transform()->TransformPoint(boardPoint);
  // For a piece without a parent the local frame is world space, so the world point serves
  // unchanged.
  const engine::Transform* parent = piece.transform()->parent();
  return parent != nullptr ? parent->InverseTransformPoint(world) : world;
}

}  // namespace game
