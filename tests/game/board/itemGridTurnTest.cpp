/*
 * Plays whole turns on small fixture levels without a screen and checks what the board holds
 * afterwards. A test builds a TurnBoard from a named fixture, touches a cell, then steps frames or
 * settles the board before reading cells, score, moves and state. Pieces that will move are
 * captured as references before the touch, because afterwards their old cell may hold another
 * piece or none. The checks run from the opening popup through refused touches, group clears,
 * falls and refills to the won or lost result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/board/BoardFrame.h"
#include "tests/game/board/TurnBoard.h"

namespace game {
namespace {

using testing::TurnBoard;

TEST(itemGridTurnTest, LevelStartOpensTheTargetPopupThenWaitsForTheFirstTouch) {
  TurnBoard level("groups");
  EXPECT_EQ(level.board().state, GAME_STATE::OPENING_POPUP);
  // The two short runs bracket the popup's start: no cue at 0.45 s, one by 0.55 s.
  level.RunFor(0.45);
  EXPECT_EQ(SFXManager::instance().CountPlayed("Target"), 0);
  level.RunFor(0.1);
  EXPECT_EQ(SFXManager::instance().CountPlayed("Target"), 1);
  EXPECT_NE(engine::GameObject::Find("Target(Clone)"), nullptr);
  // Now 1.55 s in: the popup object is gone but the state still blocks touches. They open by 2.05
  // s, so the end of the popup alone does not start play.
  level.RunFor(1.0);
  EXPECT_EQ(engine::GameObject::Find("Target(Clone)"), nullptr);
  EXPECT_EQ(level.board().state, GAME_STATE::OPENING_POPUP);
  level.RunFor(0.5);
  EXPECT_EQ(level.board().state, GAME_STATE::WAITING_USER_SWAP);
}

TEST(itemGridTurnTest, TouchesOutsideWaitingForASwapDoNothing) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*arrange)(TurnBoard&);
  };
  const Case cases[] = {
      {"opening popup", [](TurnBoard& l) { l.board().state = GAME_STATE::OPENING_POPUP; }},
      {"regenerating", [](TurnBoard& l) { l.board().state = GAME_STATE::NO_MATCHES_REGENERATING; }},
      {"pre-win autoplay", [](TurnBoard& l) { l.board().state = GAME_STATE::PRE_WIN_AUTO_PLAYING; }},
      {"destroying", [](TurnBoard& l) { l.board().state = GAME_STATE::DESTROYING_ITEMS; }},
      {"locked", [](TurnBoard& l) { l.board().lockSwap = true; }},
      {"no moves", [](TurnBoard& l) { l.board().moveLeft = 0; }},
      {"swallowed", [](TurnBoard& l) { l.config().touchIsSwallowed = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TurnBoard level("groups");
    level.WaitForTouch();
    // Applied after the board is ready, so the arranged condition is the one thing that can block
    // the touch.
    c.arrange(level);
    const int moves = level.board().moveLeft;
    Item* touched = level.At(0, 0);
    level.Press(0, 0);
    // Thirty frames give a delayed reaction time to show, not just an immediate one.
    level.Step(30);
    EXPECT_EQ(level.board().moveLeft, moves);
    EXPECT_EQ(level.At(0, 0), touched);
    EXPECT_FALSE(touched->destroying);
  }
}

TEST(itemGridTurnTest, RejectedTouchLeavesMovesAndLockAsTheyWereInTheSameFrame) {
  // A lone box, a breakable, a toy mine, rock candy and a collectible.
  const std::pair<int, int> cells[] = {{0, 0}, {1, 1}, {1, 3}, {3, 1}, {3, 3}};
  // One board serves all five cells, since a refused touch must leave it fit for the next.
  TurnBoard level("rejects");
  for (const auto& [row, column] : cells) {
    SCOPED_TRACE(::testing::Message() << row << "," << column);
    level.WaitForTouch();
    const int moves = level.board().moveLeft;
    Item* touched = level.At(row, column);
    level.Press(row, column);
    // Read straight after the press with no Step call between, so a move that is taken and later
    // given back would be caught.
    EXPECT_EQ(level.board().moveLeft, moves);
    EXPECT_FALSE(level.board().lockSwap);
    EXPECT_EQ(level.board().touchedItem.get(), nullptr);
    EXPECT_FALSE(touched->destroying);
    EXPECT_FALSE(touched->drag);
  }
}

TEST(itemGridTurnTest, GroupsLeaveTheSpecialPieceOfTheirSizeInTheTouchedCell) {
  struct Case {
    int row, column, size;
    ITEM_TYPE left;  // what the touched cell holds once the move has settled
  };
  // A pair leaves nothing special, 5 a column breaker, 6 a bomb, and 7 or more a cross, with 10
  // showing that larger groups give no other piece.
  const Case cases[] = {
      {0, 1, 2, ITEM_TYPE::NONE},
      {2, 2, 5, ITEM_TYPE::YELLOWBOX_COLUMN},
      {4, 3, 6, ITEM_TYPE::YELLOWBOX_BOMB},
      {6, 3, 7, ITEM_TYPE::YELLOWBOX_Cross},
      {3, 9, 10, ITEM_TYPE::YELLOWBOX_Cross},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "group of " << c.size);
    TurnBoard level("groups");
    level.Touch(c.row, c.column);
    // Checked before Settle: the move is spent by the time the touch returns, not when the pieces
    // land.
    EXPECT_EQ(level.board().moveLeft, 29);
    level.Settle();
    // With no special piece made, the cell is refilled, and its new piece must be a cookie of
    // another type than YELLOWBOX.
    if (c.left == ITEM_TYPE::NONE) {
      ASSERT_NE(level.At(c.row, c.column), nullptr);
      EXPECT_NE(level.TypeAt(c.row, c.column), ITEM_TYPE::YELLOWBOX);
      EXPECT_TRUE(level.At(c.row, c.column)->IsCookie());
    } else {
      EXPECT_EQ(level.TypeAt(c.row, c.column), c.left);
    }
    // The score and target count the group alone: 5 pieces give 5 times scoreItem and leave the
    // target at 995. A special piece adds nothing, and a chance follow-up clear would break both
    // sums.
    EXPECT_EQ(level.board().score, c.size * level.config().scoreItem);
    EXPECT_EQ(level.board().target1Left, 1000 - c.size);
    level.ExpectConsistent();
  }
}

TEST(itemGridTurnTest, GroupOfFiveLeavesItsBreakerWithTheCreationCue) {
  TurnBoard level("groups");
  level.Touch(2, 4);
  level.Settle();
  EXPECT_EQ(level.TypeAt(2, 4), ITEM_TYPE::YELLOWBOX_COLUMN);
  EXPECT_EQ(SFXManager::instance().CountPlayed("ColRowBreakerAudio"), 1);
  // One crush cue for each of the five pieces, the touched one included, although its cell ends up
  // holding the breaker.
  EXPECT_EQ(SFXManager::instance().CountPlayed("CookieCrushAudio"), 5);
}

// Frames during which the piece moved, from its first move to its arrival.
int FramesOfFall(TurnBoard& level, engine::Ref<Item> piece, int limit) {
  // -1 means the piece has not moved yet, which keeps frame 0 usable as a real first frame.
  int first = -1;
  int last = -1;
  engine::Vec3 before = BoardPosition(level.board(), *piece);
  for (int frame = 0; frame < limit && piece; ++frame) {
    level.Step();
    const engine::Vec3 now = BoardPosition(level.board(), *piece);
    if (now != before) {
      if (first < 0) first = frame;
      last = frame;
    }
    before = now;
  }
  // Both ends count, so a first move in frame 12 and a last in frame 47 give 36. A piece that
  // never moved gives 0.
  return first < 0 ? 0 : last - first + 1;
}

TEST(itemGridTurnTest, AStraightFallOfThreeCellsLastsThreeDropTimes) {
  TurnBoard level("fall");
  engine::Ref<Item> falling = level.At(1, 0);
  level.Touch(3, 0);
  const int frames = FramesOfFall(level, falling, 600);
  // Row 1 to row 4 is three cells, at 60 frames a second: a dropTime of 0.1 s would give 18
  // frames. The check allows one frame either way for rounding to whole frames.
  const double expected = 3.0 * level.config().dropTime * 60.0;
  EXPECT_NEAR(frames, expected, 1.0);
  EXPECT_EQ(level.At(4, 0), falling.get());
  const engine::Vec3 cell = level.board().NodeLocalPosition(4, 0);
  EXPECT_NEAR(BoardPosition(level.board(), *falling).y, cell.y, 1e-4);
}

TEST(itemGridTurnTest, PiecesAlreadyAtTheirCellAreNotAnimated) {
  TurnBoard level("fall");
  level.WaitForTouch();
  // Called by hand on a board at rest, where it must find nothing to move and leave the dropping
  // count at zero.
  level.board().DropItems();
  EXPECT_EQ(level.board().droppingItems, 0);
  for (const Item* piece : level.board().GetListItems()) {
    if (piece != nullptr) {
      EXPECT_FALSE(piece->dropping);
    }
  }
}

TEST(itemGridTurnTest, PassThroughCellsAreRefilledThroughNotInto) {
  TurnBoard level("fall");
  level.Touch(6, 1);
  // New pieces of the column stack above the first cell below the pass-through cells:
  // at the first frame of the fall the lowest new piece starts at the height of row 1.
  for (int frame = 0; frame < 120 && level.board().droppingItems == 0; ++frame) level.Step();
  // Stops the test here if the loop above ran out its 120 frames without a fall.
  ASSERT_GT(level.board().droppingItems, 0);
  // The grid already lists the piece under its destination cell while it is still drawn higher up.
  // Two new pieces are due for rows 2 and 3, so the lower one starts two rows above its goal, at
  // row 1.
  const Item* lowestNew = level.At(3, 1);
  ASSERT_NE(lowestNew, nullptr);
  EXPECT_NEAR(BoardPosition(level.board(), *lowestNew).y, level.board().NodeLocalPosition(1, 1).y, 1e-4);
  level.Settle();
  EXPECT_EQ(level.At(0, 1), nullptr);
  EXPECT_EQ(level.At(1, 1), nullptr);
  for (int row = 2; row < 7; ++row) EXPECT_NE(level.At(row, 1), nullptr) << "row " << row;
  level.ExpectConsistent();
}

TEST(itemGridTurnTest, CellsBelowAToyMineAreRefilledDiagonallyFromTheTopLeft) {
  TurnBoard level("fall");
  engine::Ref<Item> topLeft = level.At(2, 2);
  level.Touch(3, 3);
  level.Settle();
  EXPECT_EQ(level.TypeAt(2, 3), ITEM_TYPE::MINE_1_LAYER) << "the blast next to it took one layer";
  // The mine in row 2 shuts off column 3 from above, so the piece from column 2 has to cross over
  // and then sink to row 4.
  EXPECT_EQ(level.At(4, 3), topLeft.get()) << "the top-left piece slides in first, to the lowest cell";
  EXPECT_NE(level.At(3, 3), nullptr);
  for (int column = 0; column < 6; ++column) {
    for (int row = 0; row < 7; ++row) {
      // Cells that cannot store a piece may stay empty, so they are left out of the check.
      if (level.board().GetNode(row, column)->CanStoreItem()) {
        EXPECT_NE(level.At(row, column), nullptr);
      }
    }
  }
  level.ExpectConsistent();
}

TEST(itemGridTurnTest, NothingComesDownPastARowOfNoneTiles) {
  TurnBoard level("none_row");
  std::vector<engine::Ref<Item>> top;
  for (int column = 0; column < 5; ++column) top.emplace_back(level.At(0, column));
  engine::Ref<Item> above1 = level.At(2, 1);
  engine::Ref<Item> above2 = level.At(2, 2);
  level.Touch(3, 1);
  level.Settle();
  // The pieces of row 2 drop one row, and the cells they leave stay empty because nothing passes
  // from above.
  EXPECT_EQ(level.At(3, 1), above1.get());
  EXPECT_EQ(level.At(3, 2), above2.get());
  EXPECT_EQ(level.At(2, 1), nullptr);
  EXPECT_EQ(level.At(2, 2), nullptr);
  for (int column = 0; column < 5; ++column) EXPECT_EQ(level.At(0, column), top[column].get());
  // The emptied cell is no source of new pieces either, which is why it stays empty after
  // settling.
  EXPECT_FALSE(level.board().GetNode(2, 1)->CanGenerateNewItem());
}

TEST(itemGridTurnTest, RockCandyGoesOnlyWithABlastOfItsOwnColour) {
  TurnBoard level("rock_candy");
  level.Touch(0, 0);
  level.Touch(3, 0);
  level.Settle();
  EXPECT_NE(level.TypeAt(0, 2), ITEM_TYPE::ROCK_CANDY_6);
  EXPECT_EQ(level.TypeAt(3, 2), ITEM_TYPE::ROCK_CANDY_1);
  // Two blasts are played but one candy breaks, so one cue is heard.
  EXPECT_EQ(SFXManager::instance().CountPlayed("RockCandyExplodeAudio"), 1);
}

TEST(itemGridTurnTest, TheLastMoveThatMeetsTheTargetsWinsAndOneWithMovesLeftEndsTheLevelToo) {
  struct Case {
    const char* fixture;
    const char* result;
  };
  for (const Case& c : {Case{"last_move", "won"}, Case{"spare_move", "won"}, Case{"lost_move", "lost"}}) {
    SCOPED_TRACE(c.fixture);
    TurnBoard level(c.fixture);
    level.Touch(1, 1);
    level.Settle();
    EXPECT_EQ(level.Result(), c.result);
    // A win and a loss both end in this state, so only Result tells them apart.
    EXPECT_EQ(level.board().state, GAME_STATE::OPENING_POPUP);
  }
}

}  // namespace
}  // namespace game
