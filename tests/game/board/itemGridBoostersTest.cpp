/*
 * Drives a real board through the booster flow: arm, press, spend or disarm. A test first waits
 * until the board takes touches, then arms a booster and presses a cell. It then reads the board's
 * own fields, the refusal returned by the session, or the events sent to a presenter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/board/LevelEvents.h"
#include "tests/game/board/TurnBoard.h"

namespace game {
namespace {

using testing::TurnBoard;

// Keeps a copy of each level event in arrival order, so a test can check which came first.
class EventLog : public BoardPresenter {
 public:
  void OnLevelEvent(const LevelEvent& event) override { events.push_back(event); }
  std::vector<LevelEvent> events;
};

TEST(itemGridBoostersTest, APointerPressWithABoosterArmedGoesToTheBoosterAndSpendsNoMove) {
  TurnBoard game("groups", 7);
  game.WaitForTouch();
  EventLog log;
  ScopedBoardPresenter listening(log);
  ASSERT_TRUE(game.board().ArmBooster(BOOSTER_TYPE::SINGLE_BREAKER));
  const int moves = game.board().moveLeft;
  // The counted reference is taken before the press because the breaker may remove the piece at
  // once; an emptied reference and a piece still being destroyed both pass.
  engine::Ref<Item> piece = game.At(4, 4);
  game.Touch(4, 4);
  EXPECT_TRUE(!piece || piece->destroying);
  EXPECT_EQ(game.board().booster, BOOSTER_TYPE::NONE);
  ASSERT_FALSE(log.events.empty());
  const auto* spent = std::get_if<BoosterSpent>(&log.events.front());
  ASSERT_NE(spent, nullptr);
  EXPECT_EQ(spent->type, BOOSTER_TYPE::SINGLE_BREAKER);
  game.Settle();
  // Moves are compared after settling, so a move charged late in the resolution would show too.
  EXPECT_EQ(game.board().moveLeft, moves);
  game.ExpectConsistent();
}

TEST(itemGridBoostersTest, TheGateRulesComeFirstAndAnEmptyCellIsNoPiece) {
  TurnBoard game("groups", 7);
  game.WaitForTouch();
  ASSERT_TRUE(game.board().ArmBooster(BOOSTER_TYPE::ROW_BREAKER));
  game.board().lockSwap = true;
  EXPECT_EQ(game.session().Play(Touch{2, 2}).refusal, MoveRefusal::Locked);
  game.board().lockSwap = false;
  // Row 99 lies off the board. Neither refusal uses up the armed row breaker, as the next check
  // shows.
  EXPECT_EQ(game.session().Play(Touch{99, 0}).refusal, MoveRefusal::NoPiece);
  EXPECT_EQ(game.board().booster, BOOSTER_TYPE::ROW_BREAKER);
  // A failed arming must also leave the earlier choice in place.
  EXPECT_FALSE(game.board().ArmBooster(BOOSTER_TYPE::BEGIN_FIVE_MOVES));
  EXPECT_FALSE(game.board().ArmBooster(BOOSTER_TYPE::NONE));
  EXPECT_EQ(game.board().booster, BOOSTER_TYPE::ROW_BREAKER);
}

TEST(itemGridBoostersTest, DisarmingTheOvenDropsItsPickAndHighlight) {
  TurnBoard game("groups", 7);
  game.WaitForTouch();
  ASSERT_TRUE(game.board().ArmBooster(BOOSTER_TYPE::OVEN_BREAKER));
  EXPECT_EQ(game.Play(1, 1).booster, BoosterTouch::Used);
  ASSERT_TRUE(game.board().GetNode(1, 1)->ovenActive);
  game.board().DisarmBooster();
  EXPECT_FALSE(game.board().ovenTouchItem);
  EXPECT_FALSE(game.board().GetNode(1, 1)->ovenActive);
  EXPECT_EQ(game.board().booster, BOOSTER_TYPE::NONE);
}

}  // namespace
}  // namespace game
