/*
 * Plays many short sessions with random touches and watches the board's counters for signs of a
 * stuck or unbalanced state. Each session takes the next level in turn with its own seed, presses
 * cells with random pauses and checks the counters after each frame. It then lets the board settle
 * and checks the resting state. The first failing session ends the run.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/game/board/TurnBoard.h"

namespace game {
namespace {

using testing::TurnBoard;

// Thousands of touches at random cells and random moments (during falls, blasts and
// colour-cone sequences too) over many levels: the state machine must never stick,
// the counters must come back to zero and the board must stay consistent.
TEST(itemGridSoakTest, RandomTouchesNeverDeadlockTheBoard) {
  const std::vector<std::string> levels = {
      std::string(VANTARO_SOURCE_RESOURCES) + "/Levels/1.json",
      std::string(VANTARO_SOURCE_RESOURCES) + "/Levels/2.json",
      std::string(VANTARO_SOURCE_RESOURCES) + "/Levels/3.json",
      std::string(VANTARO_SOURCE_RESOURCES) + "/Levels/4.json",
      std::string(VANTARO_SOURCE_RESOURCES) + "/Levels/5.json",
      "special_colorcone", "special_cross", "column_mines", "chain", "fall", "groups", "rock_candy", "bomb_lock",
  };
  // The fixed seed repeats the same choices of cells and pauses from run to run.
  std::mt19937 chooser(20261222);
  constexpr int kTouches = 3000;
  int touches = 0;
  int accepted = 0;
  int sessions = 0;
  while (touches < kTouches) {
    const std::string& fixture = levels[static_cast<std::size_t>(sessions) % levels.size()];
    SCOPED_TRACE(fixture + " session " + std::to_string(sessions));
    // The seed grows with the session, so a level coming round again plays differently: with 13
    // levels, the first is opened with seed 1000 and later with 1013.
    TurnBoard level(fixture, 1000 + static_cast<unsigned long long>(sessions));
    ++sessions;
    const int rows = level.board().RowCount();
    const int columns = level.board().ColumnCount();
    level.RunFor(2.0);
    // At most 400 presses per session, so the 3000 touches spread over at least 8 sessions; a won
    // or lost level moves on early.
    for (int inLevel = 0; inLevel < 400 && touches < kTouches && level.Result() == "playing"; ++inLevel) {
      const int row = std::uniform_int_distribution<int>(0, rows - 1)(chooser);
      const int column = std::uniform_int_distribution<int>(0, columns - 1)(chooser);
      const int moves = level.board().moveLeft;
      level.Press(row, column);
      ++touches;
      // A press counts as accepted when the move counter has dropped by the time it returns.
      accepted += level.board().moveLeft < moves ? 1 : 0;
      const int pause = std::uniform_int_distribution<int>(1, 30)(chooser);
      for (int frame = 0; frame < pause; ++frame) {
        level.Step();
        const itemGrid& board = level.board();
        // A count below zero would mean that something finished twice or without having started.
        // This is checked per frame, as a later increment could hide it.
        ASSERT_GE(board.destroyingItems, 0);
        ASSERT_GE(board.droppingItems, 0);
        ASSERT_GE(board.flyingItems, 0);
        ASSERT_GE(board.matching, 0);
      }
    }
    level.Settle();
    const itemGrid& board = level.board();
    EXPECT_EQ(board.destroyingItems, 0);
    EXPECT_EQ(board.droppingItems, 0);
    EXPECT_EQ(board.flyingItems, 0);
    EXPECT_LE(board.matching, 1) << "more than the one pending re-check is alive";
    // A level that was won or lost may rest in another state, for example with a popup open.
    EXPECT_TRUE(board.state == GAME_STATE::WAITING_USER_SWAP || level.Result() != "playing")
        << "state " << static_cast<int>(board.state);
    level.ExpectConsistent();
    if (::testing::Test::HasFailure()) return;
  }
  RecordProperty("sessions", sessions);
  RecordProperty("moves", accepted);
  // More than 300 of the 3000 touches must have cost a move; otherwise the run would pass without
  // testing much.
  EXPECT_GT(accepted, kTouches / 10) << "the soak barely played: " << accepted << " moves";
}

}  // namespace
}  // namespace game
