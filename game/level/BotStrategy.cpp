/*
 * Chooses a bot's next touch from the board as it stands. Both strategies draw on the same two
 * lists, the special pieces that can fire and the groups of two or more. The good one estimates
 * which cells each touch would affect, scores them against the targets still open and takes the
 * highest total; the naive one picks an entry at random. Open targets are worked out afresh for
 * each choice, so the good strategy follows the counts as they fall.
 */
#include "game/level/BotStrategy.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "game/board/LevelData.h"
#include "game/board/Cage.h"
#include "game/board/Node.h"
#include "game/board/PieceQueries.h"
#include "game/board/Waffle.h"
#include "game/board/itemGrid.h"
#include "game/pieces/Item.h"

namespace game {
namespace {

struct OpenTarget {
  TARGET_TYPE type = TARGET_TYPE::NONE;
  int color = 0;
  int left = 0;
};

// Pairs the level's four target definitions with the board's remaining counts. A slot without a
// type or with nothing left is dropped, so a met target no longer adds to any score.
std::vector<OpenTarget> OpenTargets(const itemGrid& board, const LevelData& level) {
  const std::array<OpenTarget, 4> slots = {{{level.target1Type, level.target1Color, board.target1Left},
                                            {level.target2Type, level.target2Color, board.target2Left},
                                            {level.target3Type, level.target3Color, board.target3Left},
                                            {level.target4Type, level.target4Color, board.target4Left}}};
  std::vector<OpenTarget> open;
  for (const OpenTarget& slot : slots) {
    if (slot.type != TARGET_TYPE::NONE && slot.left > 0) open.push_back(slot);
  }
  return open;
}

// A color of -1 asks about the type alone, and a slot whose color is 0 takes any color. An open
// ITEM slot of color 3 thus matches an ITEM query for 3 or -1, but not for 2.
bool Wants(const std::vector<OpenTarget>& open, TARGET_TYPE type, int color = -1) {
  return std::any_of(open.begin(), open.end(), [&](const OpenTarget& slot) {
    return slot.type == type && (color < 0 || slot.color == 0 || slot.color == color);
  });
}

// The target a destroyed piece counts for, as the board counts its families.
TARGET_TYPE FamilyTarget(const Item& piece) {
  // The first match decides, so a piece counts for one family at most.
  if (piece.IsCookie()) return TARGET_TYPE::ITEM;
  if (piece.IsGingerbread()) return TARGET_TYPE::ROCKET;
  if (piece.IsMarshmallow()) return TARGET_TYPE::BREAKABLE;
  if (piece.IsChocolate()) return TARGET_TYPE::TOYMINE;
  if (Item::IsColumnBreaker(piece.type) || Item::IsRowBreaker(piece.type)) return TARGET_TYPE::COLUMN_ROW_BREAKER;
  if (Item::IsBombBreaker(piece.type)) return TARGET_TYPE::BOMB_BREAKER;
  if (Item::IsXBreaker(piece.type)) return TARGET_TYPE::X_BREAKER;
  if (piece.type == ITEM_TYPE::ITEM_COLORCONE) return TARGET_TYPE::COLORCONE;
  if (piece.IsRockCandy()) return TARGET_TYPE::ROCK_CANDY;
  return TARGET_TYPE::NONE;
}

// Weights of the good strategy: a piece or layer an open target counts outweighs any
// amount of plain size, and a special piece made or fired outweighs a small group.
constexpr double kTargetHit = 10.0;
constexpr double kBringsDown = 3.0;  // a cell cleared below a piece that must reach an exit
constexpr double kPerPiece = 1.0;
constexpr double kFiredPiece = 0.5;  // pieces a special clears are partly refilled at random
// Added once for a special with at least one partner, however many partners it has.
constexpr double kCombination = 15.0;

// Seven or more pieces are worth 12, six 10, five 8 and fewer nothing. A special that is itself an
// open target adds 20: a group of six with BOMB_BREAKER open gives 10 + 20 = 30. For small groups
// the type stays NONE, which OpenTargets filters out, so Wants answers false.
double SpecialMadeBy(int groupSize, const std::vector<OpenTarget>& open) {
  TARGET_TYPE made = TARGET_TYPE::NONE;
  double value = 0.0;
  if (groupSize >= 7) {
    made = TARGET_TYPE::X_BREAKER;
    value = 12.0;
  } else if (groupSize == 6) {
    made = TARGET_TYPE::BOMB_BREAKER;
    value = 10.0;
  } else if (groupSize == 5) {
    made = TARGET_TYPE::COLUMN_ROW_BREAKER;
    value = 8.0;
  }
  return Wants(open, made) ? value + 2.0 * kTargetHit : value;
}

// Each cell's worth as part of the blast, over a set of cells without repeats.
class Appraisal {
 public:
  // Keeps a reference to the board, so an appraisal must not outlive it; the targets are its own
  // copy.
  Appraisal(const itemGrid& board, std::vector<OpenTarget> open) : board_(board), open_(std::move(open)) {}

  [[nodiscard]] const std::vector<OpenTarget>& open() const { return open_; }

  double Cells(const std::vector<const Node*>& cells) const {
    double value = 0.0;
    for (const Node* cell : cells) value += Cell(*cell);
    return value;
  }

  // The parts add up: a wanted piece in a cell whose cage is wanted too is worth 10 + 10 = 20, and
  // 23 if a piece bound for an exit is above it.
  double Cell(const Node& cell) const {
    double value = 0.0;
    if (const Item* piece = cell.item.get(); piece != nullptr) {
      const TARGET_TYPE family = FamilyTarget(*piece);
      // Only the ITEM family is matched by color; the others pass -1, so the color of their slot
      // does not matter.
      if (family != TARGET_TYPE::NONE && Wants(open_, family, family == TARGET_TYPE::ITEM ? piece->color : -1)) {
        value += kTargetHit;
      }
    }
    if (cell.waffle && Wants(open_, TARGET_TYPE::WAFFLE)) value += kTargetHit;
    if (cell.cage && Wants(open_, TARGET_TYPE::LOCK)) value += kTargetHit;
    if (BelowPieceForAnExit(cell)) value += kBringsDown;
    return value;
  }

 private:
  // Scans the column from the row above the cell up to row 0; for a cell in row 5 that is rows 4
  // to 0. Empty cells and other pieces do not stop the scan, so the distance to the piece makes no
  // difference.
  bool BelowPieceForAnExit(const Node& cell) const {
    const bool collectibles = Wants(open_, TARGET_TYPE::COLLECTIBLE);
    const bool rockets = Wants(open_, TARGET_TYPE::ROCKET);
    if (!collectibles && !rockets) return false;
    for (int row = cell.i - 1; row >= 0; --row) {
      const Node* above = board_.GetNode(row, cell.j);
      const Item* piece = above != nullptr ? above->item.get() : nullptr;
      if (piece == nullptr) continue;
      if ((collectibles && piece->IsCollectible()) || (rockets && piece->IsGingerbread())) return true;
    }
    return false;
  }

  const itemGrid& board_;
  std::vector<OpenTarget> open_;
};

// The set remembers which cells are in, so overlapping areas and shared neighbours count once,
// while the vector keeps them in the order they were added.
void AddCell(std::vector<const Node*>& cells, std::set<const Node*>& seen, const Node* cell) {
  if (cell != nullptr && seen.insert(cell).second) cells.push_back(cell);
}

void AddPieces(std::vector<const Node*>& cells, std::set<const Node*>& seen, const std::vector<Item*>& pieces) {
  for (const Item* piece : pieces) {
    if (piece != nullptr) AddCell(cells, seen, piece->node.get());
  }
}

// The group's cells and the neighbours its blast damages (pieces that are no part of
// any group: blockers, collectibles and the like).
std::vector<const Node*> GroupReach(const std::vector<Item*>& group) {
  std::vector<const Node*> cells;
  std::set<const Node*> seen;
  AddPieces(cells, seen, group);
  for (const Item* piece : group) {
    const Node* cell = piece->node.get();
    for (const Node* next : {cell->TopNeighbor(), cell->BottomNeighbor(), cell->LeftNeighbor(), cell->RightNeighbor()}) {
      if (next == nullptr || !next->item || next->item->Matchable()) continue;
      AddCell(cells, seen, next);
    }
  }
  return cells;
}

// The pieces a special is taken to clear when fired alone. A type outside these cases gives an
// empty list, which leaves only the special's own cell to be scored.
std::vector<Item*> SpecialArea(const itemGrid& board, const Item& piece) {
  const Node* cell = piece.node.get();
  if (piece.type == ITEM_TYPE::ITEM_COLORCONE) return board.GetListItems();
  if (Item::IsColumnBreaker(piece.type)) return board.ColumnItems(cell->j);
  if (Item::IsRowBreaker(piece.type)) return board.RowItems(cell->i);
  if (Item::IsBombBreaker(piece.type)) return board.ItemAround(cell);
  if (Item::IsXBreaker(piece.type)) return board.XCrossItems(cell);
  return {};
}

bool Touchable(const Item* piece) { return piece != nullptr && !piece->destroying && piece->Movable(); }

// A special next to another fires with it as a pair: both areas, and more.
std::vector<const Item*> PartnersOf(const Item& piece) {
  std::vector<const Item*> partners;
  const Node* cell = piece.node.get();
  for (const Node* next : {cell->TopNeighbor(), cell->BottomNeighbor(), cell->LeftNeighbor(), cell->RightNeighbor()}) {
    const Item* other = next != nullptr ? next->item.get() : nullptr;
    if (Touchable(other) && FiresOnTouch(*other)) partners.push_back(other);
  }
  return partners;
}

struct Candidate {
  BotTouch touch;
  double value = 0.0;
};

// Nine distinct cells with two wanted pieces and no other bonus give 2 * 10 + 9 * 0.5 = 24.5; a
// partner that adds no new cell raises this to 39.5.
Candidate AppraiseSpecial(const itemGrid& board, const Item& piece, const Appraisal& appraisal) {
  std::vector<const Node*> cells;
  std::set<const Node*> seen;
  // Added apart from the area so that the special's own cell counts even if the area leaves it
  // out; a repeat is dropped by the set.
  AddCell(cells, seen, piece.node.get());
  AddPieces(cells, seen, SpecialArea(board, piece));
  const auto partners = PartnersOf(piece);
  for (const Item* partner : partners) AddPieces(cells, seen, SpecialArea(board, *partner));
  double value = appraisal.Cells(cells) + kFiredPiece * static_cast<double>(cells.size());
  if (!partners.empty()) value += kCombination;
  return {{piece.node->i, piece.node->j}, value};
}

// Neighbours add only their target worth, while size counts the group's own pieces. Five pieces
// with one wanted among them, and no target for the special they make, give 10 + 5 + 8 = 23.
Candidate AppraiseGroup(const std::vector<Item*>& group, const Appraisal& appraisal) {
  const int size = static_cast<int>(group.size());
  const double value =
      appraisal.Cells(GroupReach(group)) + kPerPiece * size + SpecialMadeBy(size, appraisal.open());
  const Node* cell = group.front()->node.get();
  return {{cell->i, cell->j}, value};
}

std::vector<const Item*> Specials(const itemGrid& board) {
  std::vector<const Item*> specials;
  for (const Node* node : board.nodes) {
    const Item* piece = node != nullptr ? node->item.get() : nullptr;
    if (Touchable(piece) && FiresOnTouch(*piece)) specials.push_back(piece);
  }
  return specials;
}

std::vector<std::vector<Item*>> Groups(itemGrid& board) {
  auto groups = board.GetMatches(FIND_DIRECTION::NONE, 2);
  // Callers touch the first piece of a group and read its node without a check, so a group is
  // dropped when that piece cannot be touched or has no node.
  std::erase_if(groups, [](const std::vector<Item*>& group) {
    return group.empty() || !Touchable(group.front()) || group.front()->node.get() == nullptr;
  });
  return groups;
}

std::optional<BotTouch> ChooseGood(itemGrid& board, const LevelData& level) {
  const Appraisal appraisal(board, OpenTargets(board, level));
  std::optional<Candidate> best;
  auto consider = [&best](const Candidate& candidate) {
    // Only a strictly higher value replaces the best, so a tie stays with the earlier candidate;
    // specials are considered first and therefore win ties against groups.
    if (!best || candidate.value > best->value) best = candidate;
  };
  for (const Item* special : Specials(board)) consider(AppraiseSpecial(board, *special, appraisal));
  for (const auto& group : Groups(board)) consider(AppraiseGroup(group, appraisal));
  if (!best) return std::nullopt;
  return best->touch;
}

// Each special and each group is one entry in the draw, whatever its size. With no entries it
// returns before drawing, so the random stream does not advance.
std::optional<BotTouch> ChooseNaive(itemGrid& board, engine::RandomStream& random) {
  std::vector<BotTouch> touches;
  for (const Item* special : Specials(board)) touches.push_back({special->node->i, special->node->j});
  for (const auto& group : Groups(board)) {
    const Node* cell = group.front()->node.get();
    touches.push_back({cell->i, cell->j});
  }
  if (touches.empty()) return std::nullopt;
  return touches[static_cast<std::size_t>(random.Range(0, static_cast<int>(touches.size())))];
}

}  // namespace

std::optional<BotStrategy> BotStrategyNamed(std::string_view name) noexcept {
  if (name == "good") return BotStrategy::Good;
  if (name == "naive") return BotStrategy::Naive;
  return std::nullopt;
}

std::string_view BotStrategyName(BotStrategy strategy) noexcept {
  // Any value other than Good reads as naive.
  return strategy == BotStrategy::Good ? "good" : "naive";
}

std::optional<BotTouch> BotPlayer::Choose(itemGrid& board, const LevelData& level) {
  // The good strategy never draws from random_, so the bot's seed affects only the naive one.
  return strategy_ == BotStrategy::Good ? ChooseGood(board, level) : ChooseNaive(board, random_);
}

}  // namespace game
