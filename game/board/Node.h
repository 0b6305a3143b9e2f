#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/common/GameEnums.h"

namespace game {

class itemGrid;
class Tile;
class Waffle;
class Cage;
class Item;

// Pieces found by a group search, keyed by the board order of their cell, kept in the
// order the search first reached them (that order decides who receives a colour cone).
class MatchMap {
 public:
  [[nodiscard]] bool Contains(const Item* item) const;
  void Add(int order, Item* item);
  void Clear() { entries_.clear(); }
  [[nodiscard]] int Count() const { return static_cast<int>(entries_.size()); }
  [[nodiscard]] std::vector<Item*> Items() const;

 private:
  std::vector<std::pair<int, Item*>> entries_;
};

// One cell of the board. Every rectangle position has a node, also those without a
// playable tile; its layers (tile, waffle, piece, lock) are children of its object.
class Node : public engine::Component {
 public:
  itemGrid* grid = nullptr;
  engine::Ref<Tile> tile;
  engine::Ref<Waffle> waffle;
  engine::Ref<Item> item;
  engine::Ref<Cage> cage;
  engine::Ref<engine::GameObject> ovenActive;
  int i = 0;  // row, 0 at the top
  int j = 0;  // column, 0 at the left

  // Neighbours; none outside the board rectangle.
  [[nodiscard]] Node* TopNeighbor() const;
  [[nodiscard]] Node* BottomNeighbor() const;
  [[nodiscard]] Node* LeftNeighbor() const;
  [[nodiscard]] Node* RightNeighbor() const;
  [[nodiscard]] Node* TopLeftNeighbor() const;
  [[nodiscard]] Node* TopRightNeighbor() const;
  [[nodiscard]] Node* BottomLeftNeighbor() const;
  [[nodiscard]] Node* BottomRightNeighbor() const;
  [[nodiscard]] int OrderOnBoard() const;

  // Piece creation: GenerateItem resolves the random placeholders, InstantiateItem
  // creates exactly the kind given. Both leave the new piece in `item`.
  void GenerateItem(ITEM_TYPE type);
  Item* InstantiateItem(ITEM_TYPE type);

  // Group search. FindMatches returns nullopt when the cell has no matchable piece.
  [[nodiscard]] std::optional<std::vector<Item*>> FindMatches(FIND_DIRECTION direction, int matches);
  MatchMap& FindMoreMatches(int color, MatchMap& countedNodes, FIND_DIRECTION direction);

  // Layers that break.
  void WaffleExplode();
  void CageExplode();

  // Fall and refill rules.
  [[nodiscard]] bool CanStoreItem() const;
  [[nodiscard]] bool CanGoThrough() const;
  [[nodiscard]] bool CanGenerateNewItem() const;
  [[nodiscard]] Node* GetSourceNode() const;
  [[nodiscard]] std::vector<engine::Vec3> GetMovePath() const;

  // Oven booster highlight.
  void AddOvenBoosterActive();
  void RemoveOvenBoosterActive();
};

}  // namespace game
