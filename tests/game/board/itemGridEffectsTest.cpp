/*
 * Checks which cells the area queries return and how destruction spreads, times out and cleans up
 * after itself. The area tests read a freshly opened board and compare sizes, order and empty
 * entries. The destruction tests start a sequence by hand, advance simulated time and look at the
 * board's state and counters on the way. The last test follows one pooled effect object from
 * spawning through idling to reuse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "game/board/EffectsPool.h"
#include "tests/game/board/TurnBoard.h"

namespace game {
namespace {

using testing::TurnBoard;

// Area lists hold null for a cell without a piece, so this count can be smaller than the list's
// size.
int Present(const std::vector<Item*>& pieces) {
  return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [](const Item* p) { return p != nullptr; }));
}

TEST(itemGridEffectsTest, BlockAndDiagonalsHoldTheExistingCellsOfTheirShape) {
  TurnBoard level("rejects");  // 5 x 5, every cell holds a piece
  itemGrid& board = level.board();
  // The 3 x 3 block is clipped at the board's edge: a corner keeps 2 x 2 = 4 cells, the middle of
  // an edge 2 x 3 = 6, an inner cell all 9.
  EXPECT_EQ(board.ItemAround(board.GetNode(0, 0)).size(), 4u);
  EXPECT_EQ(board.ItemAround(board.GetNode(0, 2)).size(), 6u);
  EXPECT_EQ(board.ItemAround(board.GetNode(2, 2)).size(), 9u);
  const std::vector<Item*> cross = board.XCrossItems(board.GetNode(2, 2));
  // Two diagonals of 5 cells share the centre, so 5 + 5 - 1 = 9. Entries run row by row: (0,0),
  // (0,4), (1,1), (1,3), then the centre at index 4.
  ASSERT_EQ(cross.size(), 9u);
  EXPECT_EQ(cross.front(), level.At(0, 0));
  EXPECT_EQ(cross[1], level.At(0, 4));
  EXPECT_EQ(cross[4], level.At(2, 2));
  EXPECT_EQ(cross.back(), level.At(4, 4));
  // From a corner the other diagonal leaves the board at once, which leaves the 5 cells of the
  // main one.
  EXPECT_EQ(board.XCrossItems(board.GetNode(0, 0)).size(), 5u);
}

TEST(itemGridEffectsTest, PairAreasHoldTheirShapeInBoardOrderClippedAtTheEdges) {
  TurnBoard level("rejects");  // 5 x 5, every cell holds a piece
  itemGrid& board = level.board();
  const Node* centre = board.GetNode(2, 2);
  const Node* corner = board.GetNode(0, 0);
  struct Case {
    const char* name;
    std::vector<Item*> area;
    std::size_t size;
  };
  // The sizes follow from the 25 cells. Three rows and three columns miss just the four corners,
  // 25 - 4 = 21. Diagonal bands three wide miss the four edge midpoints, again 21. A radius of 2
  // around a corner is cut to 3 x 3 = 9. A negative radius or a null centre gives an empty list.
  const Case cases[] = {
      {"5 x 5 block at the centre", board.BlockItems(centre, 2), 25},
      {"5 x 5 block at a corner", board.BlockItems(corner, 2), 9},
      {"block of radius 0", board.BlockItems(centre, 0), 1},
      {"row and column", board.LineBandItems(centre, 0), 9},
      {"three rows and three columns", board.LineBandItems(centre, 1), 21},
      {"row and column at a corner", board.LineBandItems(corner, 0), 9},
      {"two diagonals", board.DiagonalBandItems(centre, 0), 9},
      {"three-wide diagonal bands", board.DiagonalBandItems(centre, 1), 21},
      {"two diagonals at a corner", board.DiagonalBandItems(corner, 0), 5},
      {"negative radius", board.BlockItems(centre, -1), 0},
      {"no centre", board.LineBandItems(nullptr, 1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.area.size(), c.size);
    EXPECT_EQ(Present(c.area), static_cast<int>(c.size));
    // Strictly rising order also rules out duplicates, so a cell where two bands cross must be
    // listed once.
    for (std::size_t k = 1; k < c.area.size(); ++k) {
      EXPECT_LT(c.area[k - 1]->node->OrderOnBoard(), c.area[k]->node->OrderOnBoard()) << "board order";
    }
  }
  // Radius 1 must give the same list as the 3 x 3 query, in the same order.
  EXPECT_EQ(board.BlockItems(centre, 1), board.ItemAround(centre));
  const std::vector<Item*> bands = board.DiagonalBandItems(centre, 1);
  for (const auto& [r, c] : {std::pair{0, 2}, std::pair{2, 0}, std::pair{2, 4}, std::pair{4, 2}}) {
    EXPECT_EQ(std::count(bands.begin(), bands.end(), level.At(r, c)), 0) << r << "," << c << " is off the bands";
  }
}

TEST(itemGridEffectsTest, PairAreasKeepEmptyEntriesForCellsWithoutAPiece) {
  TurnBoard fall("fall");  // column 1 starts with two pass-through cells
  itemGrid& board = fall.board();
  const std::vector<Item*> lines = board.LineBandItems(board.GetNode(3, 1), 0);
  // One full row plus one full column, with the crossing cell listed once.
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(board.RowCount() + board.ColumnCount() - 1));
  // The piece at (3,1) is counted in both the column and the row, hence the - 1.
  EXPECT_EQ(Present(lines), Present(board.ColumnItems(1)) + Present(board.RowItems(3)) - 1);
  // In board order each row above row 3 adds one cell, its column 1 entry, so index 1 is row 1.
  EXPECT_EQ(lines[1], nullptr) << "the pass-through cell at 1,1";
}

TEST(itemGridEffectsTest, ColumnsAndRowsKeepEmptyEntriesForEmptyCells) {
  TurnBoard fall("fall");  // column 1 starts with two pass-through cells
  const std::vector<Item*> column = fall.board().ColumnItems(1);
  ASSERT_EQ(column.size(), 7u);
  EXPECT_EQ(column[0], nullptr);
  EXPECT_EQ(column[1], nullptr);
  // Seven rows less the two pass-through cells leave 5 pieces. Row 0 has six columns and loses
  // just its column 1 entry, also leaving 5.
  EXPECT_EQ(Present(column), 5);
  EXPECT_EQ(fall.board().RowItems(0).size(), 6u);
  EXPECT_EQ(Present(fall.board().RowItems(0)), 5);
}

TEST(itemGridEffectsTest, NeighbourDamageSkipsBlockerPiecesAndThePreWinAutoplay) {
  TurnBoard level("rejects");  // breakable at (1,1), toy mine of 3 at (1,3)
  level.WaitForTouch();
  // Held as a counted reference because the piece is read again after frames in which it could be
  // destroyed.
  engine::Ref<Item> breakable = level.At(1, 1);
  // The state is set by hand, so the same breakable can be tried under both rules. The piece above
  // it goes first and must do no damage during the autoplay.
  level.board().state = GAME_STATE::PRE_WIN_AUTO_PLAYING;
  level.At(0, 1)->Destroy(false);
  level.Step(2);
  EXPECT_FALSE(breakable->destroying);

  level.board().state = GAME_STATE::WAITING_USER_SWAP;
  // The second round destroys the breakable's lower neighbour and the mine's right neighbour while
  // the board is in its normal state.
  level.At(2, 1)->Destroy(false);
  level.At(1, 4)->Destroy(false);
  level.Step(2);
  EXPECT_TRUE(breakable->destroying);
  EXPECT_TRUE(level.At(1, 3)->destroying) << "the toy mine next to the box";
  level.RunFor(1.0);
  // One hit takes one layer: the mine of 3 is marked as destroying for a while, then stays on its
  // cell as a mine of 2.
  EXPECT_EQ(level.TypeAt(1, 3), ITEM_TYPE::MINE_2_LAYER);
}

TEST(itemGridEffectsTest, AnEmptyChangingListRestoresTheStateAfterHalfASecondAndResolves) {
  TurnBoard level("groups");
  level.WaitForTouch();
  level.board().DestroyChangingList();
  EXPECT_EQ(level.board().state, GAME_STATE::DESTROYING_ITEMS);
  // The two waits bracket the half second: at 0.45 s the state still holds, at 0.55 s it is
  // restored. The matching counter going from 0 to 1 shows that a resolution pass has started.
  level.RunFor(0.45);
  EXPECT_EQ(level.board().state, GAME_STATE::DESTROYING_ITEMS);
  EXPECT_EQ(level.board().matching, 0);
  level.RunFor(0.1);
  EXPECT_EQ(level.board().state, GAME_STATE::WAITING_USER_SWAP);
  EXPECT_EQ(level.board().matching, 1);
}

TEST(itemGridEffectsTest, OverlappingColourSequencesGiveTheBoardBackInItsFormerState) {
  TurnBoard level("groups");
  level.WaitForTouch();
  Item* any = level.At(7, 0);
  any->DestroyItemsSameColor(6);
  // The second sequence begins while the first still holds the board in DESTROYING_ITEMS. If it
  // took that as the state to return to, the board would never accept touches again.
  level.RunFor(0.25);
  any->DestroyItemsSameColor(1);
  EXPECT_EQ(level.board().state, GAME_STATE::DESTROYING_ITEMS);
  level.Settle();
  EXPECT_EQ(level.board().state, GAME_STATE::WAITING_USER_SWAP);
  for (const Item* piece : level.board().GetListItems()) {
    if (piece != nullptr) {
      EXPECT_NE(piece->type, ITEM_TYPE::YELLOWBOX);
    }
  }
  level.ExpectConsistent();
}

TEST(itemGridEffectsTest, EffectsReturnToThePoolAndAreHandedOutAgain) {
  TurnBoard level("groups");
  engine::GameObject* first = EffectsPool::Spawn(Configuration::RedCookieExplosion(), engine::Vec3(1.0f, 2.0f, 0.0f));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->activeInHierarchy());
  EXPECT_EQ(first->transform()->position(), engine::Vec3(1.0f, 2.0f, 0.0f));
  // Read after the first spawn, so the later comparison shows whether the second spawn created
  // another object.
  const int created = EffectsPool::instance->CreatedCount();
  level.RunFor(1.0);
  EXPECT_FALSE(first->activeInHierarchy());
  // After a second the effect has been switched off and waits under its own name; the next spawn
  // must hand out that same object, moved and active again.
  EXPECT_EQ(EffectsPool::instance->IdleCount(Configuration::RedCookieExplosion()), 1);
  engine::GameObject* again = EffectsPool::Spawn(Configuration::RedCookieExplosion(), engine::Vec3(-1.0f, 0.0f, 0.0f));
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->activeInHierarchy());
  EXPECT_EQ(EffectsPool::instance->CreatedCount(), created);
  // An unknown effect name yields null, which callers must expect.
  EXPECT_EQ(EffectsPool::Spawn("Effects/No Such Effect", engine::Vec3()), nullptr);
}

}  // namespace
}  // namespace game
