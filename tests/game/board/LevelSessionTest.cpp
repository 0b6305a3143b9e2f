/*
 * Checks how a level session answers touches and in what order it reports a move that ends the
 * level. The tests build a TurnBoard from a named layout, play on it and compare the board's
 * counters or the returned result. An event log attached as presenter keeps events in order of
 * arrival, so the order of two effects can be checked by comparing their positions. A refused
 * touch carries a reason and must leave the move count alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "game/board/Effects.h"
#include "game/board/LevelSession.h"
#include "tests/game/board/TurnBoard.h"

namespace game {
namespace {

using testing::TurnBoard;

TEST(LevelSessionTest, ATouchIsAnsweredWithTheReasonTheBoardRefusesIt) {
  struct Case {
    const char* name;
    void (*arrange)(TurnBoard&);
    int row, column;
    MoveRefusal expected;
  };
  const Case cases[] = {
      {"preparing", [](TurnBoard& l) { l.board().state = GAME_STATE::OPENING_POPUP; }, 0, 1, MoveRefusal::BoardBusy},
      {"pre-win autoplay", [](TurnBoard& l) { l.board().state = GAME_STATE::PRE_WIN_AUTO_PLAYING; }, 0, 1,
       MoveRefusal::BoardBusy},
      {"locked", [](TurnBoard& l) { l.board().lockSwap = true; }, 0, 1, MoveRefusal::Locked},
      {"no moves", [](TurnBoard& l) { l.board().moveLeft = 0; }, 0, 1, MoveRefusal::NoMovesLeft},
      {"swallowed by a popup", [](TurnBoard& l) { l.config().touchIsSwallowed = true; }, 0, 1, MoveRefusal::OverUi},
      {"under an open popup",
       [](TurnBoard& l) {
         l.board().RequestPopup(LevelPopup::Win);
         // The popup is merely requested above; the steps run the board on before the touch
         // arrives.
         l.Step(2);
       },
       2, 2, MoveRefusal::OverUi},
      {"a lone box", [](TurnBoard&) {}, 0, 0, MoveRefusal::NoGroup},
      {"a toy mine", [](TurnBoard&) {}, 1, 3, MoveRefusal::NoGroup},
      {"outside the board", [](TurnBoard&) {}, 9, 9, MoveRefusal::NoPiece},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TurnBoard level("rejects");
    level.WaitForTouch();
    // Runs after WaitForTouch, so the state a case forces is the one that Play meets.
    c.arrange(level);
    const int moves = level.board().moveLeft;
    const MoveResult result = level.session().Play(Touch{c.row, c.column});
    ASSERT_FALSE(result.accepted());
    EXPECT_EQ(*result.refusal, c.expected) << MoveRefusalName(*result.refusal);
    // A refusal costs nothing: the count is taken after arrange, so in the "no moves" case it is 0
    // and has to stay 0.
    EXPECT_EQ(level.board().moveLeft, moves);
  }
}

// Records the level's events as the presentation receives them.
class EventLog : public BoardPresenter {
 public:
  void OnLevelEvent(const LevelEvent& event) override { events.push_back(event); }
  template <typename Event>
  [[nodiscard]] std::vector<std::size_t> IndicesOf() const {
    std::vector<std::size_t> found;
    for (std::size_t k = 0; k < events.size(); ++k) {
      // Collects positions rather than events: they index into events, so a smaller one means an
      // earlier event.
      if (std::holds_alternative<Event>(events[k])) found.push_back(k);
    }
    return found;
  }
  std::vector<LevelEvent> events;
};

TEST(LevelSessionTest, TheLastMoveIsSpentScoredAndEndsTheLevelBeforeTheResultPopupIsAskedFor) {
  TurnBoard level("last_move");
  EventLog log;
  // Declared after the log it refers to, so it is destroyed first and the log outlives it.
  const ScopedBoardPresenter listening(log);
  ASSERT_TRUE(level.Play(1, 1).accepted());
  level.Settle();

  ASSERT_EQ(level.session().Outcome().result, LevelResult::Won);
  const auto spent = log.IndicesOf<MovesChanged>();
  const auto scored = log.IndicesOf<ScoreChanged>();
  const auto ended = log.IndicesOf<LevelEnded>();
  const auto popups = log.IndicesOf<PopupRequested>();
  // Exactly one change of the move count, which also makes spent[0] valid below.
  ASSERT_EQ(spent.size(), 1u);
  EXPECT_EQ(std::get<MovesChanged>(log.events[spent[0]]).movesLeft, 0);
  EXPECT_TRUE(std::get<MovesChanged>(log.events[spent[0]]).byPlayer);
  ASSERT_FALSE(scored.empty());
  // The score may be reported in several steps; the last report has to match the board's final
  // score.
  EXPECT_EQ(std::get<ScoreChanged>(log.events[scored.back()]).score, level.board().score);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_LT(spent[0], scored.front());
  EXPECT_LT(scored.back(), ended[0]);
  const LevelOutcome& outcome = std::get<LevelEnded>(log.events[ended[0]]).outcome;
  EXPECT_EQ(outcome.result, LevelResult::Won);
  EXPECT_EQ(outcome.score, level.board().score);
  ASSERT_FALSE(popups.empty());
  // Other popups may be requested earlier, so the last request is the one compared.
  EXPECT_EQ(std::get<PopupRequested>(log.events[popups.back()]).popup, LevelPopup::Win);
  EXPECT_LT(ended[0], popups.back()) << "the result is decided (and saved) before its popup opens";

  const MoveResult after = level.session().Play(Touch{0, 0});
  ASSERT_FALSE(after.accepted());
  EXPECT_EQ(*after.refusal, MoveRefusal::LevelEnded);
}

TEST(LevelSessionTest, APointerPressAndATypedTouchOnTheSameCellPlayTheSameMove) {
  struct Played {
    int moves, score;
  };
  auto play = [](bool typed) {
    TurnBoard level("groups", 4);
    if (typed) {
      EXPECT_TRUE(level.Play(0, 0).accepted());
    } else {
      // No result is read here, so whether the press was played shows in the comparison with the
      // typed run.
      level.Touch(0, 0);
    }
    level.Settle();
    return Played{level.board().moveLeft, level.board().score};
  };
  const Played typed = play(true);
  const Played pressed = play(false);
  // Two runs that both did nothing would also compare equal, so the typed one must first show a
  // lowered count.
  EXPECT_LT(typed.moves, 30);
  EXPECT_EQ(typed.moves, pressed.moves);
  EXPECT_EQ(typed.score, pressed.score);
}

}  // namespace
}  // namespace game
