/*
 * Creates the piece that sits on a board cell and finds the connected group of same-coloured
 * pieces around it. Creation turns a requested kind, random ones included, into a concrete one,
 * builds it from its template and ties it to this node and its grid. The search starts in
 * FindMatches and spreads through the neighbour lookups, with one MatchMap passed along as both
 * the result and the record of visited pieces.
 */
#include "game/board/Node.h"

#include <algorithm>
#include <string>

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/common/PieceTemplates.h"
#include "game/pieces/Item.h"

namespace game {

bool MatchMap::Contains(const Item* item) const {
  return std::any_of(entries_.begin(), entries_.end(), [item](const auto& entry) { return entry.second == item; });
}

// A repeated order replaces the item in place, so the list does not grow and the entry keeps its
// position.
void MatchMap::Add(int order, Item* item) {
  const auto existing =
      std::find_if(entries_.begin(), entries_.end(), [order](const auto& entry) { return entry.first == order; });
  if (existing != entries_.end()) {
    existing->second = item;
    return;
  }
  entries_.emplace_back(order, item);
}

std::vector<Item*> MatchMap::Items() const {
  std::vector<Item*> items;
  items.reserve(entries_.size());
  for (const auto& entry : entries_) items.push_back(entry.second);
  return items;
}

// Rows count downwards: from (2, 3) the top left neighbour is (1, 2). Indexes go to GetNode
// unchecked, so in row 0 it is asked for row -1.
Node* Node::TopNeighbor() const { return grid != nullptr ? grid->GetNode(i - 1, j) : nullptr; }
Node* Node::BottomNeighbor() const { return grid != nullptr ? grid->GetNode(i + 1, j) : nullptr; }
Node* Node::LeftNeighbor() const { return grid != nullptr ? grid->GetNode(i, j - 1) : nullptr; }
Node* Node::RightNeighbor() const { return grid != nullptr ? grid->GetNode(i, j + 1) : nullptr; }
Node* Node::TopLeftNeighbor() const { return grid != nullptr ? grid->GetNode(i - 1, j - 1) : nullptr; }
Node* Node::TopRightNeighbor() const { return grid != nullptr ? grid->GetNode(i - 1, j + 1) : nullptr; }
Node* Node::BottomLeftNeighbor() const { return grid != nullptr ? grid->GetNode(i + 1, j - 1) : nullptr; }
Node* Node::BottomRightNeighbor() const { return grid != nullptr ? grid->GetNode(i + 1, j + 1) : nullptr; }

int Node::OrderOnBoard() const { return grid != nullptr ? grid->NodeOrder(i, j) : j; }

namespace {

constexpr int kLastKind = 73;

// Colour 1..6 of a plain box kind drawn by the level's weights; 0 for anything else.
int PlainBoxColour(ITEM_TYPE drawn) {
  // The box kinds lie 4 apart from 3 on: 3 gives 1, 11 gives (11 - 3) / 4 + 1 = 3 and 23 gives 6,
  // while 12 leaves a remainder and gives 0.
  const int v = static_cast<int>(drawn);
  return v >= 3 && v <= 26 && (v - 3) % 4 == 0 ? (v - 3) / 4 + 1 : 0;
}

}  // namespace

void Node::GenerateItem(ITEM_TYPE type) {
  const StageLoader* loader = StageLoader::instance;
  switch (type) {
    case ITEM_TYPE::ITEM_RAMDOM:
      if (loader != nullptr) InstantiateItem(loader->RandomItems());
      return;
    case ITEM_TYPE::ROCKET_RANDOM:
    case ITEM_TYPE::ROCK_CANDY_RANDOM: {
      if (loader == nullptr) return;
      const int c = PlainBoxColour(loader->RandomItems());
      // The draw is not repeated, so a result other than a plain box creates no piece.
      if (c == 0) return;
      // Relies on the coloured kinds being consecutive in ITEM_TYPE: colour 3 becomes first + 2.
      const int first = static_cast<int>(type == ITEM_TYPE::ROCKET_RANDOM ? ITEM_TYPE::ROCKET_1 : ITEM_TYPE::ROCK_CANDY_1);
      InstantiateItem(static_cast<ITEM_TYPE>(first + c - 1));
      return;
    }
    default:
      if (static_cast<int>(type) >= 2 && static_cast<int>(type) <= kLastKind) InstantiateItem(type);
      return;
  }
}

// On a null return `item` still holds what it held before, since it is assigned only once the new
// piece is complete.
Item* Node::InstantiateItem(ITEM_TYPE type) {
  const PieceTemplate* chosen = FindPieceTemplate(type);
  if (chosen == nullptr) return nullptr;
  engine::GameObject* object = engine::Resources::Instantiate(chosen->path, gameObject());
  if (object == nullptr) return nullptr;
  object->SetName("Item");
  if (grid != nullptr) object->transform()->SetLocalPosition(grid->NodeLocalPosition(i, j));
  Item* piece = object->GetComponent<Item>();
  if (piece == nullptr) return nullptr;
  piece->node = this;
  piece->board = grid;
  piece->type = type;
  piece->color = chosen->color;
  item = piece;
  if (grid != nullptr) ++grid->pieceGeneration;
  return piece;
}

std::optional<std::vector<Item*>> Node::FindMatches(FIND_DIRECTION direction, int matches) {
  Item* piece = item.get();
  if (piece == nullptr || !piece->Matchable()) return std::nullopt;
  MatchMap found;
  // Both passes flood the same group, because FindMoreMatches turns in all four directions; the
  // direction only sets the visiting order. When the first pass reaches `matches`, the second
  // stops at once on the piece already in `found`. A group that is too small gives an empty list,
  // unlike the nullopt for a cell without a matchable piece.
  if (direction != FIND_DIRECTION::COLUMN) {
    FindMoreMatches(piece->color, found, FIND_DIRECTION::ROW);
    if (found.Count() < matches) found.Clear();
  }
  if (direction != FIND_DIRECTION::ROW) {
    FindMoreMatches(piece->color, found, FIND_DIRECTION::COLUMN);
    if (found.Count() < matches) found.Clear();
  }
  return found.Items();
}

MatchMap& Node::FindMoreMatches(int color, MatchMap& countedNodes, FIND_DIRECTION direction) {
  Item* piece = item.get();
  // The Contains test ends the recursion, since each neighbour visits back the node it was reached
  // from. The piece must also have a node, which supplies its order below.
  if (piece == nullptr || piece->destroying || piece->color != color || countedNodes.Contains(piece) ||
      !piece->Matchable() || !piece->node) {
    return countedNodes;
  }
  countedNodes.Add(piece->node->OrderOnBoard(), piece);
  const auto visit = [&](Node* next, FIND_DIRECTION nextDirection) {
    if (next != nullptr) next->FindMoreMatches(color, countedNodes, nextDirection);
  };
  if (direction == FIND_DIRECTION::ROW) {
    visit(LeftNeighbor(), FIND_DIRECTION::ROW);
    visit(RightNeighbor(), FIND_DIRECTION::ROW);
    visit(TopNeighbor(), FIND_DIRECTION::COLUMN);
    visit(BottomNeighbor(), FIND_DIRECTION::COLUMN);
  } else if (direction == FIND_DIRECTION::COLUMN) {
    visit(TopNeighbor(), FIND_DIRECTION::COLUMN);
    visit(BottomNeighbor(), FIND_DIRECTION::COLUMN);
    visit(LeftNeighbor(), FIND_DIRECTION::ROW);
    visit(RightNeighbor(), FIND_DIRECTION::ROW);
  }
  return countedNodes;
}

}  // namespace game
