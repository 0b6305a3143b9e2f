// Board services of the special effects: the blast areas, the whole-board wipe, the
// two paced colour-cone sequences and the damage a destroyed piece does next to it.

#include <cstdlib>

#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "game/board/Effects.h"
#include "game/board/Node.h"
#include "game/board/PacedSequenceState.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/pieces/Item.h"

namespace game {
namespace {

// Collects the pieces inside a blast area and runs the timed routines that destroy pieces one
// after another. The area queries only read the board and return raw pointers; except for the
// diagonal cross, they keep a null entry for a cell that has no piece, so a caller must test each
// entry. The whole-board wipe and the two list sequences run as routines that pause between steps
// and end with FindMatches. The neighbour damage runs at once, without a pause, around one piece
// that must still have its node.
template <typename Predicate>
std::vector<Item*> NeighbourPieces(const Node* cell, Predicate&& wanted) {
  std::vector<Item*> found;
  for (const Node* next : {cell->TopNeighbor(), cell->RightNeighbor(), cell->BottomNeighbor(), cell->LeftNeighbor()}) {
    if (next == nullptr) continue;
    Item* piece = next->item.get();
    if (piece != nullptr && wanted(*piece)) found.push_back(piece);
  }
  return found;
}

// The pieces of the cells whose offset (rows, columns) from `centre` satisfies `inShape`,
// in board order.
template <typename Shape>
std::vector<Item*> ShapeItems(const itemGrid& board, const Node* centre, Shape&& inShape) {
  std::vector<Item*> pieces;
  if (centre == nullptr) return pieces;
  for (int r = 0; r < board.RowCount(); ++r) {
    for (int c = 0; c < board.ColumnCount(); ++c) {
      if (!inShape(r - centre->i, c - centre->j)) continue;
      // The cell exists but may be empty, in which case a null pointer goes into the result.
      if (const Node* cell = board.GetNode(r, c)) pieces.push_back(cell->item.get());
    }
  }
  return pieces;
}

}  // namespace

std::vector<Item*> itemGrid::BlockItems(const Node* centre, int radius) const {
  if (radius < 0) return {};
  // Both offsets must be within the radius, which gives a square: radius 1 around row 4, column 4
  // takes rows 3 to 5 of columns 3 to 5.
  return ShapeItems(*this, centre, [radius](int dr, int dc) { return std::abs(dr) <= radius && std::abs(dc) <= radius; });
}

std::vector<Item*> itemGrid::LineBandItems(const Node* centre, int radius) const {
  if (radius < 0) return {};
  // One small offset is enough, so full rows and columns are taken: radius 1 around row 4 takes
  // all of rows 3 to 5, plus the matching three columns.
  return ShapeItems(*this, centre, [radius](int dr, int dc) { return std::abs(dr) <= radius || std::abs(dc) <= radius; });
}

std::vector<Item*> itemGrid::DiagonalBandItems(const Node* centre, int radius) const {
  if (radius < 0) return {};
  // dr - dc is constant along one diagonal and dr + dc along the other. With radius 0, offset (2,
  // -2) passes because its sum is 0, while (2, 1) gives 1 and 3 and fails.
  return ShapeItems(*this, centre,
                    [radius](int dr, int dc) { return std::abs(dr - dc) <= radius || std::abs(dr + dc) <= radius; });
}

std::vector<Item*> itemGrid::ItemAround(const Node* node) const {
  std::vector<Item*> around;
  if (node == nullptr) return around;
  for (int r = node->i - 1; r <= node->i + 1; ++r) {
    for (int c = node->j - 1; c <= node->j + 1; ++c) {
      // The node's own piece is part of the result, and positions where GetNode gives no node are
      // skipped.
      if (const Node* cell = GetNode(r, c)) around.push_back(cell->item.get());
    }
  }
  return around;
}

std::vector<Item*> itemGrid::XCrossItems(const Node* node) const {
  std::vector<Item*> cross;
  if (node == nullptr) return cross;
  auto add = [this, &cross](int r, int c) {
    const Node* cell = GetNode(r, c);
    if (cell != nullptr && cell->item) cross.push_back(cell->item.get());
  };
  for (int r = 0; r < RowCount(); ++r) {
    // The distance in rows is also the distance in columns: for a node at row 4, column 3, row 2
    // gives offset 2 and so columns 1 and 5.
    const int offset = r < node->i ? node->i - r : r - node->i;
    if (offset == 0) {
      // On the node's own row both arms meet, so the piece is added once instead of twice.
      add(r, node->j);
    } else {
      add(r, node->j - offset);
      add(r, node->j + offset);
    }
  }
  return cross;
}

std::vector<Item*> itemGrid::ColumnItems(int column) const {
  std::vector<Item*> pieces;
  for (int r = 0; r < RowCount(); ++r) {
    if (const Node* cell = GetNode(r, column)) pieces.push_back(cell->item.get());
  }
  return pieces;
}

std::vector<Item*> itemGrid::RowItems(int row) const {
  std::vector<Item*> pieces;
  for (int c = 0; c < ColumnCount(); ++c) {
    if (const Node* cell = GetNode(row, c)) pieces.push_back(cell->item.get());
  }
  return pieces;
}

void itemGrid::DoubleRainbowDestroy() { StartRoutine(DestroyWholeBoard(), "DestroyWholeBoard"); }

engine::Routine itemGrid::DestroyWholeBoard() {
  for (int c = 0; c < ColumnCount(); ++c) {
    // The column is read again after each pause, so no raw piece pointer is carried across a wait.
    for (Item* piece : ColumnItems(c)) {
      if (piece == nullptr || !piece->Destroyable()) continue;
      PlaceEffect(Configuration::RainbowExplosion(), piece->transform()->position());
      piece->Destroy(false);
    }
    co_await engine::WaitForSeconds(0.2f);
  }
  FindMatches();
}

void itemGrid::DestroyChangingList() { StartRoutine(StartDestroyChangingList(), "StartDestroyChangingList"); }

engine::Routine itemGrid::StartDestroyChangingList() {
  PacedSequenceState::Begin(*this);
  co_await engine::WaitForSeconds(0.5f);
  // The size is read on each pass and entries are reached by index, so the loop stays valid if the
  // list grows during a wait.
  for (std::size_t index = 0; index < changingList.size(); ++index) {
    if (Item* piece = changingList[index].get()) piece->Destroy(false);
    while (destroyingItems > 0) co_await engine::WaitForSeconds(0.1f);
    // Without this frame, the drop counter could be read in the same frame as the destruction,
    // before a fall has been counted.
    co_await engine::NextFrame();
    while (droppingItems > 0) co_await engine::WaitForSeconds(0.1f);
    co_await engine::NextFrame();
  }
  changingList.clear();
  PacedSequenceState::End(*this);
  FindMatches();
}

void itemGrid::DestroySameColorList() { StartRoutine(StartDestroySameColorList(), "StartDestroySameColorList"); }

engine::Routine itemGrid::StartDestroySameColorList() {
  PacedSequenceState::Begin(*this);
  co_await engine::WaitForSeconds(0.1f);
  for (std::size_t index = 0; index < sameColorList.size(); ++index) {
    Item* piece = sameColorList[index].get();
    // A piece already being destroyed gets neither a second effect nor a pause of its own.
    if (piece == nullptr || piece->destroying) continue;
    PlaceEffect(Configuration::RainbowExplosion(), piece->transform()->position());
    piece->Destroy(false);
    co_await engine::WaitForSeconds(0.1f);
  }
  sameColorList.clear();
  PacedSequenceState::End(*this);
  FindMatches();
}

void itemGrid::DestroyNeighborItems(Item* item) {
  if (item == nullptr || !item->node) return;
  // A destroyed piece of these kinds does not damage its neighbours, so one broken marshmallow
  // does not set off a chain through the marshmallows beside it.
  if (item->IsMarshmallow() || item->IsCollectible() || item->IsGingerbread() || item->IsChocolate() ||
      item->IsRockCandy()) {
    return;
  }
  if (state == GAME_STATE::PRE_WIN_AUTO_PLAYING) return;
  DestroyMarshmallow(item);
  DestroyChocolate(item);
  DestroyRockCandy(item);
}

void itemGrid::DestroyMarshmallow(Item* item) {
  // The neighbour list is complete before the first Destroy, so changes made by destroying cannot
  // disturb the search.
  for (Item* piece : NeighbourPieces(item->node.get(), [](const Item& p) { return p.IsMarshmallow(); })) {
    piece->Destroy(false);
  }
}

void itemGrid::DestroyChocolate(Item* item) {
  for (Item* piece : NeighbourPieces(item->node.get(), [](const Item& p) { return p.IsChocolate(); })) {
    piece->Destroy(false);
  }
}

void itemGrid::DestroyRockCandy(Item* item) {
  // Rock candy yields only to its own colour: a piece of colour 3 breaks adjacent rock candy of
  // colour 3 and leaves colour 4 standing.
  const int color = item->color;
  for (Item* piece :
       NeighbourPieces(item->node.get(), [color](const Item& p) { return p.IsRockCandy() && p.color == color; })) {
    piece->Destroy(false);
  }
}

}  // namespace game
