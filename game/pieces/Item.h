#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/common/GameEnums.h"

namespace game {

class itemGrid;
class Node;

// A piece on the board. Its `type` decides everything it does; the touch, the fall and
// the destruction are resolved here, on the board's frame loop.
class Item : public engine::Component {
 public:
  itemGrid* board = nullptr;
  engine::Ref<Node> node;  // node->item is this piece; both change together
  int color = 0;           // 1..6 box colours, 0 colourless, 1..20 for collectibles
  ITEM_TYPE type = ITEM_TYPE::NONE;
  ITEM_TYPE next = ITEM_TYPE::NONE;  // created in this cell when the destruction completes
  BREAKER_EFFECT effect = BREAKER_EFFECT::NORMAL;
  bool drag = false;
  bool nextSound = true;
  bool destroying = false;
  bool dropping = false;
  bool changing = false;
  engine::Vec3 mousePostion;
  engine::Vec3 deltaPosition;
  engine::Vec3 swapDirection;
  engine::Ref<Node> neighborNodeLeft, neighborNodeRight, neighborNodeTop, neighborNodeBottom;
  engine::Ref<Node> neighborNodeTopLeft, neighborNodeTopRight, neighborNodeBottomLeft, neighborNodeBottomRight;
  engine::Ref<Node> neighborNode;
  engine::Ref<Item> swapItem;
  std::vector<engine::Vec3> dropPath;
  bool forced = false;

  // Kind predicates of the piece itself.
  [[nodiscard]] bool Movable() const;
  [[nodiscard]] bool Matchable() const;
  [[nodiscard]] bool Destroyable() const;
  [[nodiscard]] bool IsCookie() const;
  [[nodiscard]] bool IsCollectible() const;
  [[nodiscard]] bool IsGingerbread() const;
  [[nodiscard]] bool IsMarshmallow() const;
  [[nodiscard]] bool IsChocolate() const;
  [[nodiscard]] bool IsRockCandy() const;

  // Kind tests and colour-keeping lookups on an argument.
  [[nodiscard]] static bool IsColumnBreaker(ITEM_TYPE check);
  [[nodiscard]] static bool IsRowBreaker(ITEM_TYPE check);
  [[nodiscard]] static bool IsBombBreaker(ITEM_TYPE check);
  [[nodiscard]] static bool IsXBreaker(ITEM_TYPE check);
  [[nodiscard]] static bool IsBreaker(ITEM_TYPE check);
  [[nodiscard]] static ITEM_TYPE GetCookie(ITEM_TYPE check);
  [[nodiscard]] static ITEM_TYPE GetColumnBreaker(ITEM_TYPE check);
  [[nodiscard]] static ITEM_TYPE GetRowBreaker(ITEM_TYPE check);
  [[nodiscard]] static ITEM_TYPE GetBombBreaker(ITEM_TYPE check);
  [[nodiscard]] static ITEM_TYPE GetXBreaker(ITEM_TYPE check);
  [[nodiscard]] static ITEM_TYPE GetColRowBreaker(ITEM_TYPE check, engine::Vec3 direction);

  // Transformations in place: same object and cell, new kind and sprite.
  [[nodiscard]] engine::Vec3 GetMousePosition() const;
  void ChangeSpriteAndType(int itemColor);
  void ChangeToRainbow();
  void ChangeToBombBreaker();
  void ChangeToGingerbread(ITEM_TYPE check);
  void SetRandomNextType();
  // A plain box becomes `breaker` (a column, row, bomb or cross breaker of the box's own
  // colour). False, with nothing changed, for any other piece or kind.
  [[nodiscard]] bool ChangeToBreaker(ITEM_TYPE breaker);

  // Touch. checkNeighbor refreshes the eight neighbour fields from the board as it is;
  // the per-frame update calls it only when the board's pieces moved since the last
  // refresh, or after Reset cleared four of them.
  void checkNeighbor();
  // Resolves the touch of this piece; true when it was taken as a move.
  bool getNeighbor();
  void OnStartSwap();
  bool OnCompleteSwap();
  void Reset();

  // Fall.
  void Drop();
  void OnStartDrop();
  void OnCompleteDrop();

  // Destruction.
  void Destroy(bool forced = false);
  void OnStartDestroy();
  void OnCompleteDestroy();
  engine::Routine ResetDestroying();
  void CookieExplosion();
  void GingerbreadExplosion();
  void MarshmallowExplosion();
  void ChocolateExplosion();
  void RockCandyExplosion();
  void CollectibleExplosion();
  void RainbowExplosion();
  void BombBreakerExplosion();
  void XBreakerExplosion();
  void ColumnBreakerExplosion();
  void RowBreakerExplosion();
  void BombBreakerDestroy();
  void XBreakerDestroy();
  void ColumnDestroy(int col);
  void RowDestroy(int row);
  void DestroyItemsSameColor(int color);

  // The special pairs (ItemPairs.cpp): a touched special piece is passed as both
  // arguments; two different pieces are two special pieces side by side. Each returns at
  // once for a null argument and acts only on the families it names, so of the nine
  // called in this order at most one acts on any two pieces.
  void RainbowDestroy(Item* thisItem, Item* otherItem);
  void TwoColRowBreakerDestroy(Item* thisItem, Item* otherItem);
  void TwoBombBreakerDestroy(Item* thisItem, Item* otherItem);
  void TwoXBreakerDestory(Item* thisItem, Item* otherItem);
  void ColRowBreakerAndBombBreakerDestroy(Item* thisItem, Item* otherItem);
  void ColRowBreakerAndXBreakerDestroy(Item* thisItem, Item* otherItem);
  void BombBreakerAndXBreakerDestroy(Item* thisItem, Item* otherItem);
  void simpleColumnBreaderDestroy(Item* thisItem, Item* otherItem);
  void simpleRowBreakerDestroy(Item* thisItem, Item* otherItem);

 protected:
  void Update() override;

 private:
  void RefreshNeighboursWhenStale();

  bool neighboursFresh_ = false;
  std::uint64_t neighboursGeneration_ = 0;  // the board's pieceGeneration at the last refresh
};

}  // namespace game
