// The special-pair operations. A touched special piece comes as both arguments and
// fires on its own. Two different pieces are two special pieces side by side; their
// combination is centred on the second argument, as if the first had been moved onto
// it, and follows the blast rules of a single piece: the list is walked in order, empty
// entries are skipped, a colour cone in it first queues one random level colour, and
// nothing is forced (collectibles stay, locks break, toy mines lose a layer).
//
// | pair                        | what it destroys                                       |
// |-----------------------------|--------------------------------------------------------|
// | cone + cone                 | the whole board, column by column                      |
// | cone + plain box            | every piece of the box's colour, one after another     |
// | cone + breaker, bomb, cross | every plain box of that piece's colour becomes a piece |
// |                             | of its kind; that piece, then each of them, fires      |
// | breaker + breaker           | the row and the column through the second piece        |
// | bomb + bomb                 | the 5 x 5 block around the second piece                |
// | cross + cross               | both diagonals through each of the two pieces          |
// | breaker + bomb              | three rows and three columns centred on the second     |
// | breaker + cross             | the row, the column and both diagonals through the     |
// |                             | second piece                                           |
// | bomb + cross                | the diagonal bands three cells wide through the second |
// |                             | piece (they hold the 3 x 3 block around it)            |
//
// "Breaker" is a column or a row breaker; "cross" a cross breaker.

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "game/board/Cage.h"
#include "game/board/Effects.h"
#include "game/board/Node.h"
#include "game/board/itemGrid.h"
#include "game/pieces/Item.h"
#include "game/pieces/ItemBlast.h"

namespace game {
namespace {

using item_blast::Blast;
using item_blast::IsColRow;

bool IsCone(const Item& piece) { return piece.type == ITEM_TYPE::ITEM_COLORCONE; }
bool IsColRowPiece(const Item& piece) { return IsColRow(piece.type); }
bool IsBombPiece(const Item& piece) { return Item::IsBombBreaker(piece.type); }
bool IsCrossPiece(const Item& piece) { return Item::IsXBreaker(piece.type); }
bool IsPlainBox(const Item& piece) { return piece.IsCookie(); }
// A column, row, bomb or cross breaker.
bool IsSpecialPiece(const Item& piece) { return Item::IsBreaker(piece.type); }

// The two pieces ordered as (the one of the first family, the one of the second),
// whichever argument each is; nothing when they are not one of each. One piece never
// counts as both, since the families tested are disjoint.
template <typename First, typename Second>
std::optional<std::pair<Item*, Item*>> OneOfEach(Item* a, Item* b, First isFirst, Second isSecond) {
  if (isFirst(*a) && isSecond(*b)) return std::pair{a, b};
  if (isFirst(*b) && isSecond(*a)) return std::pair{b, a};
  return std::nullopt;
}

bool BothOf(const Item* a, const Item* b, bool (*family)(const Item&)) { return family(*a) && family(*b); }

// `first` followed by the pieces of `second` that it does not hold yet.
std::vector<Item*> Joined(std::vector<Item*> first, const std::vector<Item*>& second) {
  for (Item* piece : second) {
    if (piece != nullptr && std::find(first.begin(), first.end(), piece) == first.end()) first.push_back(piece);
  }
  return first;
}

// A piece of a pair: the pair's blast takes the place of its own explosion. A locked
// piece only loses its lock and keeps its kind and its explosion for a later hit.
void UseUp(Item& piece) {
  const Node* cell = piece.node.get();
  if (cell == nullptr || !cell->cage) piece.effect = BREAKER_EFFECT::NONE;
  piece.Destroy(false);
}

enum class PairLook { Lines, Diagonals, LinesAndDiagonals, Burst, BurstAndLines, BurstAndDiagonals };

void ShowPair(PairLook look, const Item& centre) {
  const engine::Vec3 at = centre.transform()->position();
  const int color = centre.color;
  const bool burst = look == PairLook::Burst || look == PairLook::BurstAndLines || look == PairLook::BurstAndDiagonals;
  if (burst) item_blast::ShowBurst(color, at);
  switch (look) {
    case PairLook::Lines:
    case PairLook::BurstAndLines: item_blast::ShowBeams(color, at, {0.0f, 90.0f}); break;
    case PairLook::Diagonals:
    case PairLook::BurstAndDiagonals: item_blast::ShowBeams(color, at, {45.0f, -45.0f}); break;
    case PairLook::LinesAndDiagonals: item_blast::ShowBeams(color, at, {0.0f, 90.0f, 45.0f, -45.0f}); break;
    case PairLook::Burst: break;
  }
}

// Both pieces used up, then the sound, the blast of `area`, the visuals at the second
// piece (and at the first when `shownAtBoth`), then one resolution routine. The pieces
// are destroying before the list is walked, so the blast passes over them as a single
// blast passes over its own piece.
void FirePair(itemGrid& board, Item& first, Item& second, const std::vector<Item*>& area, std::string_view cue,
              PairLook look, bool shownAtBoth = false) {
  UseUp(first);
  UseUp(second);
  PlaySoundCue(cue);
  Blast(second, area);
  if (shownAtBoth) ShowPair(look, first);
  ShowPair(look, second);
  board.FindMatches();
}

// Every plain box of the special piece's colour becomes a piece of its kind; the
// special piece and then the changed boxes fire one after another through the board's
// changing-list sequence, which starts the resolution routine at its end.
void ConeWithSpecial(itemGrid& board, Item& cone, Item& special) {
  board.changingList.emplace_back(&special);
  for (Item* piece : board.GetListItems()) {
    if (piece == nullptr || piece == &special || piece->destroying || piece->color != special.color) continue;
    if (piece->ChangeToBreaker(special.type)) board.changingList.emplace_back(piece);
  }
  cone.Destroy(false);
  board.DestroyChangingList();
}

constexpr std::string_view kLineCue = "ColRowBreakerExplodeAudio";
constexpr std::string_view kBombCue = "BombExplodeAudio";

}  // namespace

// A cone with a cone (or a touched cone): the whole-board wipe, which starts the
// resolution routine at its end. A cone with a plain box: every piece of the box's
// colour goes in the paced same-colour sequence. A cone with a breaker, bomb or cross
// breaker: see ConeWithSpecial. Never with a collectible.
void Item::RainbowDestroy(Item* thisItem, Item* otherItem) {
  if (thisItem == nullptr || otherItem == nullptr) return;
  if (thisItem->IsCollectible() || otherItem->IsCollectible()) return;
  if (BothOf(thisItem, otherItem, IsCone)) {
    if (board != nullptr) board->DoubleRainbowDestroy();
    thisItem->Destroy(false);
    if (otherItem != thisItem) otherItem->Destroy(false);
    return;
  }
  if (const auto pair = OneOfEach(thisItem, otherItem, IsCone, IsPlainBox)) {
    auto [cone, box] = *pair;
    cone->DestroyItemsSameColor(box->color);
    cone->Destroy(false);
    return;
  }
  if (const auto pair = OneOfEach(thisItem, otherItem, IsCone, IsSpecialPiece); pair && board != nullptr) {
    ConeWithSpecial(*board, *pair->first, *pair->second);
  }
}

// A touched breaker is destroyed without its explosion here; simpleColumnBreaderDestroy
// or simpleRowBreakerDestroy then chooses its line. Two breakers (column or row, in any
// mix): the row and the column through the second piece.
void Item::TwoColRowBreakerDestroy(Item* thisItem, Item* otherItem) {
  if (thisItem == nullptr || otherItem == nullptr) return;
  if (!BothOf(thisItem, otherItem, IsColRowPiece)) return;
  if (thisItem == otherItem) {
    thisItem->effect = BREAKER_EFFECT::NONE;
    thisItem->Destroy(false);
    if (board != nullptr) board->FindMatches();
    return;
  }
  if (board == nullptr) return;
  FirePair(*board, *thisItem, *otherItem, board->LineBandItems(otherItem->node.get(), 0), kLineCue, PairLook::Lines);
}

// A touched bomb: its own 3 x 3 blast. Two bombs: the 5 x 5 block around the second.
void Item::TwoBombBreakerDestroy(Item* thisItem, Item* otherItem) {
  if (thisItem == nullptr || otherItem == nullptr) return;
  if (!BothOf(thisItem, otherItem, IsBombPiece)) return;
  if (thisItem == otherItem) {
    thisItem->Destroy(false);
    if (board != nullptr) board->FindMatches();
    return;
  }
  if (board == nullptr) return;
  FirePair(*board, *thisItem, *otherItem, board->BlockItems(otherItem->node.get(), 2), kBombCue, PairLook::Burst);
}

// A touched cross breaker: its own diagonals. Two cross breakers: both diagonals
// through each of them (those of the first piece, then those of the second).
void Item::TwoXBreakerDestory(Item* thisItem, Item* otherItem) {
  if (thisItem == nullptr || otherItem == nullptr) return;
  if (!BothOf(thisItem, otherItem, IsCrossPiece)) return;
  if (thisItem == otherItem) {
    thisItem->Destroy(false);
    if (board != nullptr) board->FindMatches();
    return;
  }
  if (board == nullptr) return;
  const std::vector<Item*> area = Joined(board->DiagonalBandItems(thisItem->node.get(), 0),
                                         board->DiagonalBandItems(otherItem->node.get(), 0));
  FirePair(*board, *thisItem, *otherItem, area, kLineCue, PairLook::Diagonals, true);
}

// A column or row breaker with a bomb: the three rows and the three columns centred on
// the second piece. One piece alone is never both.
void Item::ColRowBreakerAndBombBreakerDestroy(Item* thisItem, Item* otherItem) {
  if (thisItem == nullptr || otherItem == nullptr || board == nullptr) return;
  if (!OneOfEach(thisItem, otherItem, IsColRowPiece, IsBombPiece)) return;
  FirePair(*board, *thisItem, *otherItem, board->LineBandItems(otherItem->node.get(), 1), kBombCue,
           PairLook::BurstAndLines);
}

// A column or row breaker with a cross breaker: the row, the column and both diagonals
// through the second piece. One piece alone is never both.
void Item::ColRowBreakerAndXBreakerDestroy(Item* thisItem, Item* otherItem) {
  if (thisItem == nullptr || otherItem == nullptr || board == nullptr) return;
  if (!OneOfEach(thisItem, otherItem, IsColRowPiece, IsCrossPiece)) return;
  const Node* centre = otherItem->node.get();
  const std::vector<Item*> area = Joined(board->LineBandItems(centre, 0), board->DiagonalBandItems(centre, 0));
  FirePair(*board, *thisItem, *otherItem, area, kLineCue, PairLook::LinesAndDiagonals);
}

// A bomb with a cross breaker: the diagonal bands three cells wide through the second
// piece, which hold the 3 x 3 block around it. One piece alone is never both.
void Item::BombBreakerAndXBreakerDestroy(Item* thisItem, Item* otherItem) {
  if (thisItem == nullptr || otherItem == nullptr || board == nullptr) return;
  if (!OneOfEach(thisItem, otherItem, IsBombPiece, IsCrossPiece)) return;
  FirePair(*board, *thisItem, *otherItem, board->DiagonalBandItems(otherItem->node.get(), 1), kBombCue,
           PairLook::BurstAndDiagonals);
}

// The line of a touched column breaker, read by its explosion in a later frame. Only a
// touched piece: every special pair of two pieces that holds a column breaker is one of
// the operations above.
void Item::simpleColumnBreaderDestroy(Item* thisItem, Item* otherItem) {
  if (thisItem == nullptr || otherItem == nullptr || thisItem != otherItem) return;
  if (!IsColumnBreaker(thisItem->type)) return;
  thisItem->effect = BREAKER_EFFECT::COLUMN_EFFECT;
  if (board != nullptr) board->FindMatches();
}

// The line of a touched row breaker; only a touched piece, as above.
void Item::simpleRowBreakerDestroy(Item* thisItem, Item* otherItem) {
  if (thisItem == nullptr || otherItem == nullptr || thisItem != otherItem) return;
  if (!IsRowBreaker(thisItem->type)) return;
  thisItem->effect = BREAKER_EFFECT::ROW_EFFECT;
  if (board != nullptr) board->FindMatches();
}

}  // namespace game
