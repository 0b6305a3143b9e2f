// A piece resolves a touch in its own update, and falls to its cell.

#include <algorithm>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/board/BoardFrame.h"
#include "game/board/Node.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/pieces/Item.h"
#include "game/board/Effects.h"

namespace game {
namespace {

constexpr float kAtCell = 0.1f;  // board units: closer than this counts as arrived

// One of the kinds that fire when touched (or that combine with a colour cone).
bool IsSpecialPartnerOfCone(ITEM_TYPE type) {
  // GetCookie answers NONE for cones, gingerbread and the other kinds outside the box family, so
  // those never pair with a cone. A plain box does pass.
  return Item::GetCookie(type) != ITEM_TYPE::NONE && (type == Item::GetCookie(type) || Item::IsBreaker(type));
}

// Both arguments may be the same piece, which is how a touched cone or breaker qualifies on its
// own. Two plain boxes never do.
bool FormSpecialPair(const Item& a, const Item& b) {
  const bool aCone = a.type == ITEM_TYPE::ITEM_COLORCONE;
  const bool bCone = b.type == ITEM_TYPE::ITEM_COLORCONE;
  if (aCone && (bCone || IsSpecialPartnerOfCone(b.type))) return true;
  if (bCone && IsSpecialPartnerOfCone(a.type)) return true;
  return Item::IsBreaker(a.type) && Item::IsBreaker(b.type);
}

int GroupSize(Node* cell) {
  if (cell == nullptr) return 0;
  const auto group = cell->FindMatches(FIND_DIRECTION::NONE, 2);
  return group.has_value() ? static_cast<int>(group->size()) : 0;
}

void SetSortingOrder(Item& piece, int order) {
  if (auto* sprite = piece.GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = order;
}

float ConfiguredDropTime() { return Configuration::instance != nullptr ? Configuration::instance->dropTime : 0.0f; }

}  // namespace

void Item::Update() { RefreshNeighboursWhenStale(); }

// A refresh only writes the fields of neighbour cells that hold a piece, so until a cell
// gains a piece or this piece changes cell another refresh would write the same values.
void Item::RefreshNeighboursWhenStale() {
  if (board == nullptr) return;
  // The stored generation tells whether the board's pieces have changed since the last refresh,
  // while the flag lets Reset force a new one after it has cleared the fields.
  if (neighboursFresh_ && neighboursGeneration_ == board->pieceGeneration) return;
  checkNeighbor();
  neighboursFresh_ = true;
  neighboursGeneration_ = board->pieceGeneration;
}

void Item::checkNeighbor() {
  const Node* cell = node.get();
  if (cell == nullptr || board == nullptr) return;
  // Straight into the board's cell list: a change of the board refreshes every piece.
  const int rows = board->RowCount();
  const int columns = board->ColumnCount();
  auto refresh = [&](engine::Ref<Node>& field, int di, int dj) {
    const int r = cell->i + di;
    const int c = cell->j + dj;
    const auto order = static_cast<std::size_t>(r * columns + c);
    // The row and column tests cannot be left to the list index alone: with 9 columns, the left
    // neighbour of cell (1, 0) would compute 9 - 1 = 8, the last cell of row 0. A negative row
    // turns into a huge index in the cast and is rejected here before any access.
    if (r < 0 || c < 0 || r >= rows || c >= columns || order >= board->nodes.size()) return;
    Node* neighbour = board->nodes[order];
    if (neighbour != nullptr && neighbour->item) field = neighbour;
  };
  refresh(neighborNodeLeft, 0, -1);
  refresh(neighborNodeRight, 0, 1);
  refresh(neighborNodeTop, -1, 0);
  refresh(neighborNodeBottom, 1, 0);
  refresh(neighborNodeTopLeft, -1, -1);
  refresh(neighborNodeTopRight, -1, 1);
  refresh(neighborNodeBottomLeft, 1, -1);
  refresh(neighborNodeBottomRight, 1, 1);
}

bool Item::getNeighbor() {
  // With no neighbour chosen, the piece becomes its own partner, which the pair operations read as
  // a touch of a single piece.
  if (!neighborNode) {
    swapItem = this;
    if (board != nullptr) {
      board->touchedItem = this;
      board->swappedItem = this;
    }
  }
  OnStartSwap();
  const bool taken = OnCompleteSwap();
  // Has to follow OnCompleteSwap, which still reads swapItem. It runs for refused touches too.
  Reset();
  return taken;
}

void Item::OnStartSwap() {
  SetSortingOrder(*this, 1);
  PlaySoundCue("SwapAudio");
  if (board == nullptr) return;
  // OnCompleteSwap releases this lock itself only when it refuses the touch.
  board->lockSwap = true;
  board->dropTime = 1;
}

bool Item::OnCompleteSwap() {
  SetSortingOrder(*this, 0);
  Item* partner = swapItem.get();
  if (board == nullptr || partner == nullptr) return false;
  const int a = GroupSize(node.get());
  const int b = GroupSize(partner->node.get());
  const bool specialPair = FormSpecialPair(*this, *partner);
  // A refused touch costs no move: this return comes before SpendMove and takes back the lock and
  // the two board references.
  if (a < 2 && b < 2 && !specialPair) {
    board->touchedItem = nullptr;
    board->lockSwap = false;
    board->swappedItem = nullptr;
    return false;
  }
  board->SpendMove(true);

  if (specialPair) {
    // Each operation checks the kinds itself and returns when the pair is not its own, so all can
    // be called in turn. The simple ones must come last: for a touched column breaker
    // TwoColRowBreakerDestroy sets the effect to NONE, and simpleColumnBreaderDestroy then
    // replaces it with COLUMN_EFFECT.
    RainbowDestroy(this, partner);
    TwoColRowBreakerDestroy(this, partner);
    TwoBombBreakerDestroy(this, partner);
    TwoXBreakerDestory(this, partner);
    ColRowBreakerAndBombBreakerDestroy(this, partner);
    ColRowBreakerAndXBreakerDestroy(this, partner);
    BombBreakerAndXBreakerDestroy(this, partner);
    simpleColumnBreaderDestroy(this, partner);
    simpleRowBreakerDestroy(this, partner);
    return true;
  }

  const engine::Vec3 direction = transform()->position() - partner->transform()->position();
  // The order of the tests decides which piece gets the reward, and only one does. With a = 6 and
  // b = 5 the partner gets a line breaker and the bomb is not made; with equal sizes this piece
  // wins. Groups of 2 to 4 leave next untouched.
  if (a == 5) {
    next = GetColRowBreaker(type, direction);
  } else if (b == 5) {
    partner->next = GetColRowBreaker(partner->type, direction);
  } else if (a >= 7) {
    next = GetXBreaker(type);
  } else if (b >= 7) {
    partner->next = GetXBreaker(partner->type);
  } else if (a == 6) {
    next = GetBombBreaker(type);
  } else if (b == 6) {
    partner->next = GetBombBreaker(partner->type);
  }
  // Called after next is set, so the choice is already in place when the board resolves the
  // groups.
  board->FindMatches();
  return true;
}

void Item::Reset() {
  forced = true;
  drag = false;
  neighboursFresh_ = false;
  neighborNodeLeft = nullptr;
  neighborNodeRight = nullptr;
  neighborNodeTop = nullptr;
  neighborNodeBottom = nullptr;
  neighborNode = nullptr;
  swapItem = nullptr;
}

void Item::Drop() {
  // A second call during a fall is ignored, so one fall is counted once in droppingItems.
  if (dropping) return;
  dropping = true;
  Node* cell = node.get();
  if (board == nullptr || cell == nullptr) {
    dropping = false;
    return;
  }
  const float h = itemGrid::NodeSize;
  const engine::Vec3 here = BoardPosition(*board, *this);
  const float secondsPerCell = ConfiguredDropTime();

  if (dropPath.size() < 2) {
    const engine::Vec3 target = board->NodeLocalPosition(cell->i, cell->j);
    // A piece already at its cell starts no tween and leaves droppingItems alone.
    if (std::abs(here.x - target.x) < kAtCell && std::abs(here.y - target.y) < kAtCell) {
      dropping = false;
      return;
    }
    ++board->droppingItems;
    // Time grows with the cells fallen: three cells at a drop time of 0.1 take 0.3 seconds. The
    // lower bound keeps a piece below its target from getting a negative duration.
    const float duration = std::max(0.0f, (here.y - target.y) / h * secondsPerCell);
    // The target is converted to the parent's frame because the tween moves the local position.
    // The callbacks hold a plain pointer to this piece, so it must outlive them.
    engine::Tweens::MoveTo(gameObject(), BoardToParentFrame(*board, *this, target), duration)
        .SetLocal()
        .SetEase(engine::Linear)
        .OnStart([this] { OnStartDrop(); })
        .OnComplete([this] { OnCompleteDrop(); });
    return;
  }

  ++board->droppingItems;
  // Extends the path upwards to the piece's own height, one cell at a time. A piece three cells
  // above the first point gets points at +1, +2 and +3 cells, the highest ending up in front.
  for (float d = here.y - dropPath.front().y; d > kAtCell; d -= h) {
    const engine::Vec3 first = dropPath.front();
    dropPath.insert(dropPath.begin(), engine::Vec3(first.x, first.y + h, first.z));
  }
  // Only the height down to the last point counts, so sideways steps add no time.
  const float duration = std::max(0.0f, (here.y - dropPath.back().y) / h * secondsPerCell);
  std::vector<engine::Vec3> wayPoints;
  wayPoints.reserve(dropPath.size());
  for (const engine::Vec3& point : dropPath) wayPoints.push_back(BoardToParentFrame(*board, *this, point));
  engine::Tweens::MovePath(gameObject(), std::move(wayPoints), duration)
      .SetLocal()
      .SetEase(engine::Linear)
      .OnStart([this] { OnStartDrop(); })
      .OnComplete([this] { OnCompleteDrop(); });
}

void Item::OnStartDrop() {}

void Item::OnCompleteDrop() {
  // Keeps a repeated completion from lowering droppingItems twice.
  if (!dropping) return;
  PlaySoundCue("DropAudio");
  // An emptied path sends the next Drop straight to the cell unless new points are added first.
  dropPath.clear();
  if (board != nullptr) --board->droppingItems;
  dropping = false;
}

}  // namespace game
