/*
 * Plays short turns on fixture levels and checks what dies, what survives, and what the counters,
 * score and sound cues read afterwards. Each test opens a TurnBoard, starts a blast by a touch or
 * calls Destroy on one piece, then steps frames until the board has settled or the destroy time is
 * over. The evidence is mostly weak references, which have to be taken while the pieces are still
 * alive.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "game/board/Cage.h"
#include "tests/game/board/TurnBoard.h"

namespace game {
namespace {

using testing::TurnBoard;
using Cell = std::pair<int, int>;

// Every piece of the board, by cell, held weakly: a destroyed piece reads null.
std::vector<std::pair<Cell, engine::Ref<Item>>> Pieces(const TurnBoard& level) {
  std::vector<std::pair<Cell, engine::Ref<Item>>> pieces;
  for (const Node* node : level.board().nodes) {
    // Empty cells are left out, because a null reference in the snapshot would later count as a
    // destroyed piece.
    if (node->item) pieces.push_back({{node->i, node->j}, node->item.get()});
  }
  return pieces;
}

// Reports the cells the dead pieces held at the snapshot. A survivor that has fallen elsewhere
// isn't listed, and a new piece filling the cell does not hide a loss.
std::set<Cell> Destroyed(const std::vector<std::pair<Cell, engine::Ref<Item>>>& before) {
  std::set<Cell> gone;
  for (const auto& [cell, piece] : before) {
    if (!piece) gone.insert(cell);
  }
  return gone;
}

TEST(ItemDestroyTest, TouchedSpecialPiecesClearTheirAreaButNeverACollectible) {
  struct Case {
    const char* fixture;
    int routines;  // resolution routines alive right after the touch
    bool (*inArea)(int row, int column);
    std::vector<Cell> collectibles;
  };
  const Case cases[] = {
      {"special_colorcone", 0, [](int, int) { return true; }, {{0, 0}}},
      {"special_column", 2, [](int, int c) { return c == 3; }, {{0, 3}}},
      {"special_row", 2, [](int r, int) { return r == 3; }, {{3, 0}}},
      {"special_bomb", 1, [](int r, int c) { return std::abs(r - 3) <= 1 && std::abs(c - 3) <= 1; }, {{2, 2}}},
      {"special_cross", 1, [](int r, int c) { return std::abs(r - 3) == std::abs(c - 3); }, {{1, 1}, {6, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    TurnBoard level(c.fixture);
    level.WaitForTouch();
    const auto before = Pieces(level);
    std::vector<engine::Ref<Item>> collectibles;
    for (const Cell& cell : c.collectibles) collectibles.emplace_back(level.At(cell.first, cell.second));
    level.Press(3, 3);
    EXPECT_EQ(level.board().moveLeft, 29);
    // Read before Settle, which lets the routines finish. A column or row breaker touched alone
    // starts two, since both the pair operation and the simple one accept it; a colour cone has
    // none yet, because its sequence begins the resolution only at its end.
    EXPECT_EQ(level.board().matching, c.routines);
    level.Settle();

    std::set<Cell> expected;
    for (const auto& [cell, piece] : before) {
      const bool collectible = std::find(c.collectibles.begin(), c.collectibles.end(), cell) != c.collectibles.end();
      // The bomb reaches rows 2 to 4 and columns 2 to 4; of those nine cells, (2, 2) holds the
      // collectible and is left out.
      if (c.inArea(cell.first, cell.second) && !collectible) expected.insert(cell);
    }
    EXPECT_EQ(Destroyed(before), expected);
    for (const auto& piece : collectibles) EXPECT_TRUE(piece) << "a collectible was destroyed by a blast";
    level.ExpectConsistent();
  }
}

TEST(ItemDestroyTest, ExplosionsPlayTheirCueOnce) {
  struct Case {
    const char* fixture;
    const char* cue;
  };
  for (const Case& c : {Case{"special_colorcone", "RainbowExplodeAudio"}, Case{"special_bomb", "BombExplodeAudio"},
                        Case{"special_cross", "ColRowBreakerExplodeAudio"},
                        Case{"special_column", "ColRowBreakerExplodeAudio"}}) {
    SCOPED_TRACE(c.fixture);
    TurnBoard level(c.fixture);
    level.Touch(3, 3);
    level.Settle();
    EXPECT_EQ(SFXManager::instance().CountPlayed(c.cue), 1);
  }
}

TEST(ItemDestroyTest, ALockedBoxInABlastLosesItsLockAndIsSparedForOneDestroyTime) {
  TurnBoard level("bomb_lock");
  engine::Ref<Item> locked = level.At(3, 4);
  const ITEM_TYPE kind = locked->type;
  level.Touch(3, 3);
  // The limit of 60 frames turns a lock that never breaks into a failed assertion instead of an
  // endless loop.
  for (int frame = 0; frame < 60 && level.board().GetNode(3, 4)->cage; ++frame) level.Step();
  ASSERT_FALSE(level.board().GetNode(3, 4)->cage);
  ASSERT_TRUE(locked);
  // While this flag is up, the Destroy call below must leave the counter alone.
  EXPECT_TRUE(locked->destroying);
  const int destroying = level.board().destroyingItems;
  locked->Destroy(false);
  EXPECT_EQ(level.board().destroyingItems, destroying) << "a second hit inside the window is ignored";
  level.Settle();
  ASSERT_TRUE(locked);
  EXPECT_FALSE(locked->destroying);
  EXPECT_EQ(locked->type, kind);
  EXPECT_EQ(SFXManager::instance().CountPlayed("CageExplodeAudio"), 1);
}

TEST(ItemDestroyTest, AColumnBlastTakesOneLayerOffEachToyMine) {
  TurnBoard level("column_mines");
  level.Touch(3, 3);
  level.Settle();
  EXPECT_EQ(level.TypeAt(1, 3), ITEM_TYPE::MINE_2_LAYER);
  EXPECT_EQ(level.TypeAt(6, 3), ITEM_TYPE::MINE_5_LAYER);
  // The cell may be empty or hold another piece by now, so both pass; IsChocolate is true for the
  // mine kinds.
  EXPECT_FALSE(level.At(5, 3) != nullptr && level.At(5, 3)->IsChocolate()) << "a one-layer mine is removed";
  level.ExpectConsistent();
}

// Cell (0, 4) is three rows from the bomb and out of its reach, so its flag can only come from the
// column breaker caught in column 4. That tells the two blasts apart, one frame after the other.
TEST(ItemDestroyTest, ABombCatchingAColumnBreakerFiresItsColumnAFrameLater) {
  TurnBoard level("chain");
  level.WaitForTouch();
  const auto before = Pieces(level);
  Item* blockPiece = level.At(2, 2);
  Item* farInColumn = level.At(0, 4);
  level.Press(3, 3);
  level.Step();  // the bomb's blast starts
  EXPECT_TRUE(blockPiece->destroying);
  EXPECT_FALSE(farInColumn->destroying);
  level.Step();  // the caught column breaker's blast starts
  EXPECT_TRUE(farInColumn->destroying);
  level.Settle();
  std::set<Cell> expected;
  for (const auto& [cell, piece] : before) {
    if ((std::abs(cell.first - 3) <= 1 && std::abs(cell.second - 3) <= 1) || cell.second == 4) expected.insert(cell);
  }
  EXPECT_EQ(Destroyed(before), expected);
}

TEST(ItemDestroyTest, CollectiblesGoOnlyWhenForcedAndWithTheirOwnCueOnly) {
  TurnBoard level("special_bomb");
  level.WaitForTouch();
  engine::Ref<Item> collectible = level.At(2, 2);
  collectible->Destroy(false);
  EXPECT_FALSE(collectible->destroying);
  EXPECT_EQ(level.board().destroyingItems, 0);
  SFXManager::instance().ClearPlayed();
  collectible->Destroy(true);
  EXPECT_EQ(level.board().destroyingItems, 1);
  level.RunFor(level.config().destroyTime + 0.1);
  EXPECT_FALSE(collectible);
  EXPECT_EQ(level.board().destroyingItems, 0);
  ASSERT_EQ(SFXManager::instance().playedCues().size(), 1u);
  EXPECT_EQ(SFXManager::instance().playedCues().front(), "CollectibleExplodeAudio");
}

// The counter is dropTime, set by hand, and the game state picks the score per piece: 2 passes in
// PRE_WIN_AUTO_PLAYING bring 2 times finishedScoreItem for one piece, and 0 passes bring nothing.
TEST(ItemDestroyTest, ScoreIsPerPieceTimesThePassCounter) {
  TurnBoard level("special_bomb");
  level.WaitForTouch();
  struct Case {
    int passCounter;
    GAME_STATE state;
    int perPiece;
  };
  const Case cases[] = {{0, GAME_STATE::WAITING_USER_SWAP, 0},
                        {1, GAME_STATE::WAITING_USER_SWAP, level.config().scoreItem},
                        {2, GAME_STATE::PRE_WIN_AUTO_PLAYING, 2 * level.config().finishedScoreItem}};
  int column = 0;
  for (const Case& c : cases) {
    level.board().dropTime = c.passCounter;
    level.board().state = c.state;
    const int score = level.board().score;
    // Each case takes the next piece of row 6, because the previous one is gone; the score is
    // compared as a difference since it keeps adding up.
    level.At(6, column++)->Destroy(false);
    level.RunFor(level.config().destroyTime + 0.05);
    EXPECT_EQ(level.board().score - score, c.perPiece);
  }
}

// A falling piece is counted in droppingItems and, once hit, in destroyingItems. It has to leave
// both, or the zero checks after Settle fail.
TEST(ItemDestroyTest, APieceDestroyedWhileFallingLeavesBothCounters) {
  TurnBoard level("fall");
  engine::Ref<Item> falling = level.At(1, 0);
  level.Touch(3, 0);
  for (int frame = 0; frame < 120 && !falling->dropping; ++frame) level.Step();
  ASSERT_TRUE(falling->dropping);
  level.Step(2);
  const int dropping = level.board().droppingItems;
  falling->Destroy(false);
  level.RunFor(level.config().destroyTime + 0.05);
  EXPECT_FALSE(falling);
  // Only a lower count is asked for, since other pieces may land in the same interval.
  EXPECT_LT(level.board().droppingItems, dropping);
  level.Settle();
  EXPECT_EQ(level.board().droppingItems, 0);
  EXPECT_EQ(level.board().destroyingItems, 0);
  level.ExpectConsistent();
}

}  // namespace
}  // namespace game
