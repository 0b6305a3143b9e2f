/*
 * Tests the nine operations that resolve two pieces brought together or a special piece touched
 * alone. PairBoard writes a level with the wanted pieces over a fixed pattern and opens it; a test
 * then calls one operation or the whole series and lets the board settle. What died, by its
 * starting cell, is compared with the cells a shape predicts. Flags, routine counts and queues are
 * read before the board settles, because settling uses them up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/board/Cage.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/board/TurnBoard.h"

namespace game {
namespace {

using testing::LevelSketch;
using testing::TurnBoard;
using Cell = std::pair<int, int>;
using Shape = bool (*)(int dr, int dc);  // offset from a centre cell

// The pair under test: the first piece at kFirst, the second (the centre of a pair's
// blast) to its right.
constexpr Cell kFirst{3, 3};
constexpr Cell kSecond{3, 4};
const std::vector<Cell> kCollectibles = {{4, 5}, {3, 6}};  // collectible 3, of colour number 3
// Right above the second piece, at offset (-1, 0), and so inside the area of each pair in the area
// test. The pattern gives purple here too: (2 * 2 + 4) % 5 + 1 = 4.
constexpr Cell kLocked{2, 4};                               // a purple box under a lock

constexpr int kSize = 7;
constexpr const char* kBoxNames[] = {"bluebox", "greenbox", "orangebox", "purplebox", "redbox"};

// A 7 x 7 board of plain boxes of five colours with no two neighbours alike.
int PatternColour(int r, int c) { return (2 * r + c) % 5 + 1; }

// The board with its pattern, `placed` pieces over it, the two collectibles and, when
// asked, the lock. Held with the level, since a TurnBoard opens a level file.
class PairBoard {
 public:
  PairBoard(const std::map<Cell, std::string>& placed, bool withLock = true) {
    LevelSketch sketch;
    sketch.colours = "1,1,1,1,1,0";
    sketch.weights = "1,1,1,1,1,0";
    sketch.targets[0] = "2,1000,6";  // yellow never comes: the level never ends by itself
    sketch.moves = 30;
    std::map<Cell, std::string> pieces = placed;
    // emplace leaves an existing entry alone, so a piece in `placed` on one of these cells would
    // displace the collectible, while the expectations still treat the cell as holding one.
    for (const Cell& cell : kCollectibles) pieces.emplace(cell, "collectible_3");
    for (int r = 0; r < kSize; ++r) {
      sketch.tileRows.emplace_back(kSize, 'L');
      for (int c = 0; c < kSize; ++c) {
        const auto found = pieces.find({r, c});
        // The colour number goes up by one to the right and by two downwards, modulo five, so
        // neighbours differ: (3, 4) gives (6 + 4) % 5 + 1 = 1, its right neighbour 2 and the one
        // below 3. The names are indexed from 0, hence the - 1.
        sketch.items.push_back(found != pieces.end() ? found->second : kBoxNames[PatternColour(r, c) - 1]);
        sketch.locks.emplace_back(withLock && Cell{r, c} == kLocked ? "Lock" : "");
      }
    }
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name keep the tests apart, and the counter keeps apart the boards that one
    // test opens.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       (std::string("vantaro_pairs_") + test->test_suite_name() + "_" + test->name() +
                                        "_" + std::to_string(opened_++) + ".json");
    // The stream is a temporary and closes at the end of this statement, so the text is written
    // out before the TurnBoard opens the file.
    std::ofstream(file) << testing::LevelText(sketch);
    level_ = std::make_unique<TurnBoard>(file.string());
    // The file can go at once only as long as the TurnBoard has read it to the end in its
    // constructor.
    std::filesystem::remove(file);
    level_->WaitForTouch();
  }

  [[nodiscard]] TurnBoard& level() const { return *level_; }
  [[nodiscard]] itemGrid& board() const { return level_->board(); }
  [[nodiscard]] Item* At(Cell cell) const { return level_->At(cell.first, cell.second); }

  // Every piece of the board by cell, held weakly: a destroyed piece reads null.
  [[nodiscard]] std::map<Cell, engine::Ref<Item>> Pieces() const {
    std::map<Cell, engine::Ref<Item>> pieces;
    for (const Node* node : board().nodes) {
      if (node->item) pieces.emplace(Cell{node->i, node->j}, node->item.get());
    }
    return pieces;
  }

 private:
  static inline int opened_ = 0;
  std::unique_ptr<TurnBoard> level_;
};

// Goes by the pieces and not by what the cells hold now, so a refilled cell still counts as lost.
std::set<Cell> Destroyed(const std::map<Cell, engine::Ref<Item>>& before) {
  std::set<Cell> gone;
  for (const auto& [cell, piece] : before) {
    if (!piece) gone.insert(cell);
  }
  return gone;
}

bool IsCollectibleCell(Cell cell) { return std::find(kCollectibles.begin(), kCollectibles.end(), cell) != kCollectibles.end(); }

// The cells of the board in `inArea`, less the collectibles and the locked box, which
// stay (the lock breaks instead).
template <typename InArea>
std::set<Cell> ExpectedGone(InArea&& inArea, bool lockStays = true) {
  std::set<Cell> gone;
  for (int r = 0; r < kSize; ++r) {
    for (int c = 0; c < kSize; ++c) {
      const Cell cell{r, c};
      // Collectibles are skipped in each case, the locked box only while lockStays holds; a board
      // opened without its lock has to pass false.
      if (IsCollectibleCell(cell) || (lockStays && cell == kLocked)) continue;
      if (inArea(r, c)) gone.insert(cell);
    }
  }
  return gone;
}

using Operation = void (Item::*)(Item*, Item*);
struct NamedOperation {
  const char* name;
  Operation operation;
};
// The order of the touch handling.
const NamedOperation kOperations[] = {
    {"RainbowDestroy", &Item::RainbowDestroy},
    {"TwoColRowBreakerDestroy", &Item::TwoColRowBreakerDestroy},
    {"TwoBombBreakerDestroy", &Item::TwoBombBreakerDestroy},
    {"TwoXBreakerDestory", &Item::TwoXBreakerDestory},
    {"ColRowBreakerAndBombBreakerDestroy", &Item::ColRowBreakerAndBombBreakerDestroy},
    {"ColRowBreakerAndXBreakerDestroy", &Item::ColRowBreakerAndXBreakerDestroy},
    {"BombBreakerAndXBreakerDestroy", &Item::BombBreakerAndXBreakerDestroy},
    {"simpleColumnBreaderDestroy", &Item::simpleColumnBreaderDestroy},
    {"simpleRowBreakerDestroy", &Item::simpleRowBreakerDestroy},
};

// Called on `thisItem`, as the touch handling calls them on the touched piece.
void Apply(Operation operation, Item* thisItem, Item* otherItem) { (thisItem->*operation)(thisItem, otherItem); }

// Doesn't stop at the operation that acts: each decides for itself whether the pair is its own,
// and the others have to leave the board alone. No frame passes between the calls.
void ApplyAllNine(Item* thisItem, Item* otherItem) {
  for (const NamedOperation& op : kOperations) Apply(op.operation, thisItem, otherItem);
}

// What an operation can change at once: the pieces' flags and kinds, the board's
// routines and its two colour-cone lists.
struct Trace {
  std::vector<std::tuple<bool, BREAKER_EFFECT, ITEM_TYPE>> pieces;
  int matching;
  std::size_t changing, sameColour;
  bool operator==(const Trace&) const = default;
};

Trace TraceOf(const itemGrid& board) {
  Trace trace{{}, board.matching, board.changingList.size(), board.sameColorList.size()};
  for (const Item* piece : board.GetListItems()) {
    if (piece != nullptr) trace.pieces.emplace_back(piece->destroying, piece->effect, piece->type);
  }
  return trace;
}

// Attributes each change to one operation: the nine run in touch order, and an operation counts as
// acting when the trace from just before it differs from the one just after.
TEST(ItemPairsTest, TheNineOperationsInTouchOrderFireOnlyTheOneNamedForThePair) {
  struct Case {
    const char* first;
    const char* second;  // nullptr: the first piece is touched alone
    std::vector<std::string> acting;
  };
  // A column or row breaker touched alone is passed as both pieces, so the pair operation accepts
  // it and the simple one fires as well. The empty lists are pairs that don't react: a cone with a
  // collectible or a toy, and a special piece with a box that isn't special.
  const Case cases[] = {
      {"colorcone", nullptr, {"RainbowDestroy"}},
      {"red_column", nullptr, {"TwoColRowBreakerDestroy", "simpleColumnBreaderDestroy"}},
      {"red_row", nullptr, {"TwoColRowBreakerDestroy", "simpleRowBreakerDestroy"}},
      {"red_bomb", nullptr, {"TwoBombBreakerDestroy"}},
      {"red_cross", nullptr, {"TwoXBreakerDestory"}},
      {"colorcone", "colorcone", {"RainbowDestroy"}},
      {"colorcone", "orangebox", {"RainbowDestroy"}},
      {"orangebox", "colorcone", {"RainbowDestroy"}},
      {"red_bomb", "colorcone", {"RainbowDestroy"}},
      {"colorcone", "red_row", {"RainbowDestroy"}},
      {"red_column", "blue_row", {"TwoColRowBreakerDestroy"}},
      {"red_row", "blue_row", {"TwoColRowBreakerDestroy"}},
      {"red_bomb", "blue_bomb", {"TwoBombBreakerDestroy"}},
      {"red_cross", "blue_cross", {"TwoXBreakerDestory"}},
      {"blue_bomb", "red_row", {"ColRowBreakerAndBombBreakerDestroy"}},
      {"red_column", "blue_cross", {"ColRowBreakerAndXBreakerDestroy"}},
      {"blue_cross", "red_bomb", {"BombBreakerAndXBreakerDestroy"}},
      {"colorcone", "collectible_3", {}},
      {"colorcone", "green_CollectableToy", {}},
      {"red_column", "orangebox", {}},
      {"red_bomb", "breakable", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " + " + (c.second != nullptr ? c.second : "itself"));
    std::map<Cell, std::string> placed{{kFirst, c.first}};
    if (c.second != nullptr) placed.emplace(kSecond, c.second);
    PairBoard pair(placed);
    Item* first = pair.At(kFirst);
    Item* second = c.second != nullptr ? pair.At(kSecond) : first;
    std::vector<std::string> acting;
    for (const NamedOperation& op : kOperations) {
      // Taken anew for each operation; with one trace for the whole loop, a single early change
      // would mark the later operations as acting too.
      const Trace before = TraceOf(pair.board());
      Apply(op.operation, first, second);
      if (!(TraceOf(pair.board()) == before)) acting.emplace_back(op.name);
    }
    EXPECT_EQ(acting, c.acting);
    pair.level().Settle();
    pair.level().ExpectConsistent();
  }
}

TEST(ItemPairsTest, ANoneArgumentDoesNothing) {
  // Each special kind is on the board, and the last two entries form a real pair, so an operation
  // that overlooked a missing argument would find something to fire.
  PairBoard pair({{{0, 0}, "colorcone"}, {{0, 2}, "red_column"}, {{0, 4}, "red_row"}, {{6, 0}, "red_bomb"},
                  {{6, 2}, "red_cross"}, {kFirst, "red_column"}, {kSecond, "blue_bomb"}});
  const Trace untouched = TraceOf(pair.board());
  for (const NamedOperation& op : kOperations) {
    SCOPED_TRACE(op.name);
    for (const Cell& cell : {Cell{0, 0}, Cell{0, 2}, Cell{0, 4}, Cell{6, 0}, Cell{6, 2}, kFirst, kSecond}) {
      Item* piece = pair.At(cell);
      Apply(op.operation, piece, nullptr);
      (piece->*op.operation)(nullptr, piece);
      (piece->*op.operation)(nullptr, nullptr);
    }
    EXPECT_EQ(TraceOf(pair.board()), untouched);
  }
}

TEST(ItemPairsTest, TwoSpecialPiecesClearTheAreaOfTheirPairAroundTheSecond) {
  struct Case {
    const char* first;
    const char* second;
    Shape area;  // offsets from the second piece
    const char* cue;
  };
  // Offsets are row and column differences from (3, 4). Two bombs cover rows 1 to 5 and columns 2
  // to 6; a breaker with a bomb covers three rows and three columns; a bomb with a cross widens
  // both diagonals by one cell on each side. Two columns clear a row too. For two crosses, the
  // locked cell (2, 4), offset (-1, 0), is off the second piece's diagonals but on the first's, as
  // |0 + 1| = 1.
  const Case cases[] = {
      {"red_column", "blue_row", [](int dr, int dc) { return dr == 0 || dc == 0; }, "ColRowBreakerExplodeAudio"},
      {"red_column", "green_column", [](int dr, int dc) { return dr == 0 || dc == 0; }, "ColRowBreakerExplodeAudio"},
      {"red_bomb", "blue_bomb", [](int dr, int dc) { return std::abs(dr) <= 2 && std::abs(dc) <= 2; },
       "BombExplodeAudio"},
      // Both diagonals through the first piece too, one column to the left.
      {"red_cross", "green_cross",
       [](int dr, int dc) { return std::abs(dr) == std::abs(dc) || std::abs(dr) == std::abs(dc + 1); },
       "ColRowBreakerExplodeAudio"},
      {"red_column", "blue_bomb", [](int dr, int dc) { return std::abs(dr) <= 1 || std::abs(dc) <= 1; },
       "BombExplodeAudio"},
      {"blue_bomb", "red_row", [](int dr, int dc) { return std::abs(dr) <= 1 || std::abs(dc) <= 1; },
       "BombExplodeAudio"},
      {"red_row", "blue_cross", [](int dr, int dc) { return dr == 0 || dc == 0 || std::abs(dr) == std::abs(dc); },
       "ColRowBreakerExplodeAudio"},
      {"blue_cross", "red_column", [](int dr, int dc) { return dr == 0 || dc == 0 || std::abs(dr) == std::abs(dc); },
       "ColRowBreakerExplodeAudio"},
      {"red_bomb", "blue_cross", [](int dr, int dc) { return std::abs(dr - dc) <= 1 || std::abs(dr + dc) <= 1; },
       "BombExplodeAudio"},
      {"blue_cross", "red_bomb", [](int dr, int dc) { return std::abs(dr - dc) <= 1 || std::abs(dr + dc) <= 1; },
       "BombExplodeAudio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " + " + c.second);
    PairBoard pair({{kFirst, c.first}, {kSecond, c.second}});
    const auto before = pair.Pieces();
    engine::Ref<Item> locked = pair.At(kLocked);
    const ITEM_TYPE lockedKind = locked->type;
    std::vector<engine::Ref<Item>> collectibles;
    for (const Cell& cell : kCollectibles) collectibles.emplace_back(pair.At(cell));
    // Cues from opening the level are dropped, so the count below belongs to the pair.
    SFXManager::instance().ClearPlayed();

    Item* first = pair.At(kFirst);
    ApplyAllNine(first, pair.At(kSecond));
    EXPECT_EQ(pair.board().matching, 1) << "one resolution routine";
    EXPECT_EQ(SFXManager::instance().CountPlayed(c.cue), 1);
    pair.level().Settle();

    // The first piece goes with its pair whatever the shape, so its cell is named apart from the
    // offsets, which start at the second.
    const auto inArea = [&c](int r, int col) {
      return Cell{r, col} == kFirst || c.area(r - kSecond.first, col - kSecond.second);
    };
    // An exact match: a piece lost beyond the area while the board settles fails the test as much
    // as one that survived inside it.
    EXPECT_EQ(Destroyed(before), ExpectedGone(inArea));
    for (const auto& piece : collectibles) EXPECT_TRUE(piece) << "a collectible was destroyed";
    ASSERT_TRUE(locked) << "the locked box is spared";
    EXPECT_EQ(locked->type, lockedKind);
    EXPECT_FALSE(pair.board().GetNode(kLocked.first, kLocked.second)->cage) << "its lock is broken";
    pair.level().ExpectConsistent();
  }
}

TEST(ItemPairsTest, ALockedPieceOfAPairLosesItsLockAndKeepsItsKind) {
  // The second piece, under the lock, is the centre: the row and the column through it.
  PairBoard pair({{kSecond, "red_column"}, {kLocked, "purple_row"}});
  const auto before = pair.Pieces();
  Item* first = pair.At(kSecond);
  engine::Ref<Item> locked = pair.At(kLocked);
  first->TwoColRowBreakerDestroy(first, locked.get());
  pair.level().Settle();
  ASSERT_TRUE(locked);
  EXPECT_EQ(locked->type, ITEM_TYPE::PURPLEBOX_ROW);
  EXPECT_EQ(locked->effect, BREAKER_EFFECT::NORMAL) << "it fires as a row breaker when hit again";
  EXPECT_FALSE(locked->destroying);
  EXPECT_FALSE(pair.board().GetNode(kLocked.first, kLocked.second)->cage);
  // ExpectedGone leaves out the locked cell itself, the centre of the blast.
  EXPECT_EQ(Destroyed(before), ExpectedGone([](int r, int c) { return r == kLocked.first || c == kLocked.second; }));
  pair.level().ExpectConsistent();
}

// The cone is one column right of the centre and is caught by the 5 x 5 blast. The colour it picks
// is random, so the test takes it from the first queued piece, checks that it is 1 to 5 and asks
// the others to agree.
TEST(ItemPairsTest, AConeInAPairBlastQueuesOneRandomLevelColour) {
  PairBoard pair({{kFirst, "red_bomb"}, {kSecond, "blue_bomb"}, {{3, 5}, "colorcone"}});
  engine::Ref<Item> cone = pair.At({3, 5});
  Item* first = pair.At(kFirst);
  first->TwoBombBreakerDestroy(first, pair.At(kSecond));
  EXPECT_TRUE(cone->destroying);
  const auto& queued = pair.board().sameColorList;
  ASSERT_FALSE(queued.empty());
  const int colour = queued.front()->color;
  EXPECT_GE(colour, 1);
  EXPECT_LE(colour, 5) << "a colour of the level";
  for (const auto& piece : queued) EXPECT_EQ(piece->color, colour);
  pair.level().Settle();
  pair.level().ExpectConsistent();
}

TEST(ItemPairsTest, AConeWithAPlainBoxOrAConeClearsByColourOrTheWholeBoard) {
  struct Case {
    const char* second;
    bool (*inArea)(int r, int c);
  };
  // PatternColour tells what the plain pattern has for a cell, not what was placed there: at (3,
  // 4) it gives 1 though the orange box stands there. So both cells of the pair are named on their
  // own.
  const Case cases[] = {
      {"colorcone", [](int, int) { return true; }},
      // Orange is colour 3, the number of the collectibles: they are queued and stay.
      {"orangebox", [](int r, int c) { return Cell{r, c} == kFirst || Cell{r, c} == kSecond || PatternColour(r, c) == 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    PairBoard pair({{kFirst, "colorcone"}, {kSecond, c.second}});
    const auto before = pair.Pieces();
    std::vector<engine::Ref<Item>> collectibles;
    for (const Cell& cell : kCollectibles) collectibles.emplace_back(pair.At(cell));
    Item* cone = pair.At(kFirst);
    ApplyAllNine(cone, pair.At(kSecond));
    EXPECT_TRUE(cone->destroying);
    EXPECT_EQ(pair.board().matching, 0) << "the sequence starts the resolution at its end";
    pair.level().Settle();
    EXPECT_EQ(Destroyed(before), ExpectedGone(c.inArea));
    for (const auto& piece : collectibles) EXPECT_TRUE(piece) << "a collectible was destroyed";
    pair.level().ExpectConsistent();
  }
}

// The boxes change kind at once, before any frame passes, and fire later from changingList. Kinds
// and queue are therefore checked right after the calls, and the blasts only after Settle.
TEST(ItemPairsTest, AConeWithASpecialPieceTurnsEveryBoxOfItsColourIntoOneAndFiresThemAll) {
  struct Case {
    const char* special;
    ITEM_TYPE kind;
    Shape blast;  // of each piece of the special's kind
  };
  const Case cases[] = {
      {"red_bomb", ITEM_TYPE::REDBOX_BOMB, [](int dr, int dc) { return std::abs(dr) <= 1 && std::abs(dc) <= 1; }},
      {"red_column", ITEM_TYPE::REDBOX_COLUMN, [](int, int dc) { return dc == 0; }},
      {"red_row", ITEM_TYPE::REDBOX_ROW, [](int dr, int) { return dr == 0; }},
      {"red_cross", ITEM_TYPE::REDBOX_Cross, [](int dr, int dc) { return std::abs(dr) == std::abs(dc); }},
  };
  constexpr int kRed = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.special);
    // No lock: a locked box hit twice, a destroy time apart, would go on the second hit.
    PairBoard pair({{kFirst, "colorcone"}, {kSecond, c.special}}, false);
    const auto before = pair.Pieces();
    // The special piece is put in by hand because IsCookie is false for it.
    std::vector<Cell> red{kSecond};
    for (const auto& [cell, piece] : before) {
      if (piece->IsCookie() && piece->color == kRed) red.push_back(cell);
    }
    // The pattern has eight red boxes outside the pair's cells, in (0, 4), (1, 2), (2, 0), (2, 5),
    // (4, 1), (4, 6), (5, 4) and (6, 2); the special piece makes nine. The check keeps the test
    // from passing on a nearly empty list.
    ASSERT_GT(red.size(), 5u);
    Item* cone = pair.At(kFirst);
    ApplyAllNine(cone, pair.At(kSecond));
    for (const Cell& cell : red) EXPECT_EQ(pair.At(cell)->type, c.kind) << cell.first << "," << cell.second;
    EXPECT_EQ(pair.board().changingList.size(), red.size());
    EXPECT_EQ(pair.board().changingList.front().get(), pair.At(kSecond)) << "the special piece fires first";
    EXPECT_TRUE(cone->destroying);
    EXPECT_EQ(pair.board().matching, 0) << "the sequence starts the resolution at its end";
    pair.level().Settle();

    // The union of the blasts of the nine pieces, plus the cone's own cell: a red bomb at (0, 4)
    // adds rows 0 and 1, columns 3 to 5.
    const auto inArea = [&](int r, int col) {
      if (Cell{r, col} == kFirst) return true;
      for (const Cell& from : red) {
        if (c.blast(r - from.first, col - from.second)) return true;
      }
      return false;
    };
    // False because this board has no lock, so (2, 4) counts like any other plain box.
    EXPECT_EQ(Destroyed(before), ExpectedGone(inArea, false));
    EXPECT_TRUE(pair.board().changingList.empty());
    pair.level().ExpectConsistent();
  }
}

}  // namespace
}  // namespace game
