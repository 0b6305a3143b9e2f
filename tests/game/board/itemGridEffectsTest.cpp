#include <gtest/gtest.h>

#include <algorithm>

#include "game/board/EffectsPool.h"
#include "tests/game/board/TurnBoard.h"

namespace game {
namespace {

using testing::TurnBoard;

int Present(const std::vector<Item*>& pieces) {
  return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [](const Item* p) { return p != nullptr; }));
}

TEST(itemGridEffectsTest, BlockAndDiagonalsHoldTheExistingCellsOfTheirShape) {
  TurnBoard level("rejects");  // 5 x 5, every cell holds a piece
  itemGrid& board = level.board();
  EXPECT_EQ(board.ItemAround(board.GetNode(0, 0)).size(), 4u);
  EXPECT_EQ(board.ItemAround(board.GetNode(0, 2)).size(), 6u);
  EXPECT_EQ(board.ItemAround(board.GetNode(2, 2)).size(), 9u);
  const std::vector<Item*> cross = board.XCrossItems(board.GetNode(2, 2));
  ASSERT_EQ(cross.size(), 9u);
  EXPECT_EQ(cross.front(), level.At(0, 0));
  EXPECT_EQ(cross[1], level.At(0, 4));
  EXPECT_EQ(cross[4], level.At(2, 2));
  EXPECT_EQ(cross.back(), level.At(4, 4));
  EXPECT_EQ(board.XCrossItems(board.GetNode(0, 0)).size(), 5u);
}

TEST(itemGridEffectsTest, ColumnsAndRowsKeepEmptyEntriesForEmptyCells) {
  TurnBoard fall("fall");  // column 1 starts with two pass-through cells
  const std::vector<Item*> column = fall.board().ColumnItems(1);
  ASSERT_EQ(column.size(), 7u);
  EXPECT_EQ(column[0], nullptr);
  EXPECT_EQ(column[1], nullptr);
  EXPECT_EQ(Present(column), 5);
  EXPECT_EQ(fall.board().RowItems(0).size(), 6u);
  EXPECT_EQ(Present(fall.board().RowItems(0)), 5);
}

TEST(itemGridEffectsTest, NeighbourDamageSkipsBlockerPiecesAndThePreWinAutoplay) {
  TurnBoard level("rejects");  // breakable at (1,1), toy mine of 3 at (1,3)
  level.WaitForTouch();
  engine::Ref<Item> breakable = level.At(1, 1);
  level.board().state = GAME_STATE::PRE_WIN_AUTO_PLAYING;
  level.At(0, 1)->Destroy(false);
  level.Step(2);
  EXPECT_FALSE(breakable->destroying);

  level.board().state = GAME_STATE::WAITING_USER_SWAP;
  level.At(2, 1)->Destroy(false);
  level.At(1, 4)->Destroy(false);
  level.Step(2);
  EXPECT_TRUE(breakable->destroying);
  EXPECT_TRUE(level.At(1, 3)->destroying) << "the toy mine next to the box";
  level.RunFor(1.0);
  EXPECT_EQ(level.TypeAt(1, 3), ITEM_TYPE::MINE_2_LAYER);
}

TEST(itemGridEffectsTest, AnEmptyChangingListRestoresTheStateAfterHalfASecondAndResolves) {
  TurnBoard level("groups");
  level.WaitForTouch();
  level.board().DestroyChangingList();
  EXPECT_EQ(level.board().state, GAME_STATE::DESTROYING_ITEMS);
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
  const int created = EffectsPool::instance->CreatedCount();
  level.RunFor(1.0);
  EXPECT_FALSE(first->activeInHierarchy());
  EXPECT_EQ(EffectsPool::instance->IdleCount(Configuration::RedCookieExplosion()), 1);
  engine::GameObject* again = EffectsPool::Spawn(Configuration::RedCookieExplosion(), engine::Vec3(-1.0f, 0.0f, 0.0f));
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->activeInHierarchy());
  EXPECT_EQ(EffectsPool::instance->CreatedCount(), created);
  EXPECT_EQ(EffectsPool::Spawn("Effects/No Such Effect", engine::Vec3()), nullptr);
}

}  // namespace
}  // namespace game
