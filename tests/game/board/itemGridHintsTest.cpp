/*
 * Follows the idle board: it looks for a pair to hint at, shakes it after a delay, and reshuffles
 * or ends the level when no pair exists. Most tests open a small level, step until the board
 * reaches a state or a hint appears, then read the hint list, the popups and the pieces. Snapshots
 * of single cells show what a reshuffle left alone. The last two tests cover the seeded random
 * source and a colour that is enabled but cannot be drawn.
 */
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/board/Cage.h"
#include "game/common/Configuration.h"
#include "tests/game/board/TargetsTestSupport.h"
#include "tests/game/board/TurnBoard.h"

namespace game {
namespace {

using testing::TargetsTest;

// A snapshot by value, so it can be compared after the board has changed; equality covers all
// three fields.
struct PieceState {
  ITEM_TYPE type;
  int color;
  bool locked;
  bool operator==(const PieceState&) const = default;
};

// An empty cell reads as type NONE with colour 0. The cell itself must exist, since the node is
// used without a null check.
PieceState StateOf(int i, int j) {
  const Node* node = itemGrid::instance->GetNode(i, j);
  return {node->item ? node->item->type : ITEM_TYPE::NONE, node->item ? node->item->color : 0,
          static_cast<bool>(node->cage)};
}


TEST_F(TargetsTest, ASecondHintCheckEndsAtOnceWithoutTouchingTheBoard) {
  OpenLevel("order");
  ASSERT_EQ(board()->state, GAME_STATE::OPENING_POPUP);
  board()->Hint();  // waits for the level start to end
  ASSERT_EQ(board()->checkHintCall, 1);
  board()->Hint();
  // The counter stays at 1, so the second call neither starts another check nor leaves the count
  // raised.
  EXPECT_EQ(board()->checkHintCall, 1);
  EXPECT_TRUE(board()->hintItems.empty());
}

TEST_F(TargetsTest, AnIdleBoardShakesATappablePair) {
  OpenLevel("order");
  ASSERT_TRUE(StepUntil([] { return board()->state == GAME_STATE::WAITING_USER_SWAP; }, 5.0));
  // The pair is chosen before it moves: the list fills first, and the shake follows once the hint
  // delay has passed.
  ASSERT_TRUE(StepUntil([] { return board()->hintItems.size() == 2; }, 2.0));
  const std::vector<Item*> pair{board()->hintItems[0].get(), board()->hintItems[1].get()};
  EXPECT_EQ(pair, (std::vector<Item*>{ItemAt(0, 0), ItemAt(0, 1)}));
  // A running tween on the first piece is the sign of the shake. The extra second leaves room
  // beyond the configured delay.
  ASSERT_TRUE(StepUntil([&] { return engine::CountTweens(pair[0]->gameObject()) > 0; },
                        Config().hintDelay + 1.0));
  EXPECT_EQ(board()->state, GAME_STATE::WAITING_USER_SWAP);
}

TEST_F(TargetsTest, AReshuffleRecoloursOnlyMovablePlainBoxesUntilAPairExists) {
  OpenLevel("no_moves");
  // The cells a reshuffle must not touch. Entry 2 is cell (2,1), whose cage makes it immovable;
  // the assertion below makes sure the level really contains that case.
  const std::vector<std::pair<int, int>> kept{{1, 1}, {2, 0}, {2, 1}, {2, 2}, {2, 3}};
  std::vector<PieceState> before;
  for (const auto& [i, j] : kept) before.push_back(StateOf(i, j));
  ASSERT_TRUE(before[2].locked);

  // Stops in the middle of the reshuffle, because the swap lock and the popup are checked while it
  // is still running.
  ASSERT_TRUE(StepUntil([] { return board()->state == GAME_STATE::NO_MATCHES_REGENERATING; }, 5.0));
  EXPECT_TRUE(board()->lockSwap);
  EXPECT_EQ(Opened(LevelPopup::NoMatches), 1);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(board()->GetHintByColor()) << "a tappable pair exists after the reshuffle";
  for (std::size_t k = 0; k < kept.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(StateOf(kept[k].first, kept[k].second), before[k]);
  }
  // The reshuffle may move the whole board, so its position is compared with a small tolerance.
  EXPECT_NEAR(board()->transform()->localPosition().x, 0.0f, 1e-4f) << "the board is back in place";
  EXPECT_EQ(Opened(LevelPopup::Lose), 0);
}

TEST_F(TargetsTest, WithHintsOffThereIsNoHintAndNoReshuffle) {
  OpenLevel("no_moves");
  // Switched off before the board starts to wait for touches, so no hint check has begun by then.
  // With hints on, this same level reshuffles.
  Config().showHint = false;
  ASSERT_TRUE(StepUntil([] { return board()->state == GAME_STATE::WAITING_USER_SWAP; }, 5.0));
  const double until = engine::Time::time() + 10.0;
  // Checks each frame over 10 seconds, since a brief reshuffle could be over before a single check
  // at the end.
  while (engine::Time::time() < until) {
    engine->StepFrame();
    ASSERT_EQ(board()->state, GAME_STATE::WAITING_USER_SWAP);
    ASSERT_TRUE(board()->hintItems.empty());
  }
  EXPECT_EQ(Opened(LevelPopup::NoMatches), 0);
  EXPECT_EQ(board()->checkHintCall, 0);
}

TEST_F(TargetsTest, ABoardThatNoRecolouringCanPairPointsAtItsSpecialPiece) {
  OpenLevel("stuck_with_breaker");
  // Establishes the premise: new colours cannot produce a pair here, so a reshuffle would be
  // useless and the breaker is the one move to point at.
  ASSERT_FALSE(board()->RecolouringCanMakePair());
  Item* breaker = ItemAt(0, 2);
  ASSERT_TRUE(StepUntil([] { return board()->state == GAME_STATE::WAITING_USER_SWAP; }, 5.0));
  ASSERT_TRUE(StepUntil([] { return !board()->hintItems.empty(); }, 2.0));
  EXPECT_EQ(board()->hintItems.size(), 1u);
  EXPECT_EQ(board()->hintItems[0].get(), breaker);
  // Waits well past the hint delay, when a needless reshuffle would have shown itself.
  StepSeconds(Config().hintDelay + 3.0);
  EXPECT_EQ(board()->state, GAME_STATE::WAITING_USER_SWAP);
  EXPECT_EQ(Opened(LevelPopup::NoMatches), 0);
  EXPECT_TRUE(Touch(0, 2)) << "play goes on with the breaker";
}

TEST_F(TargetsTest, ABoardWithNoPossibleMoveEverIsLost) {
  OpenLevel("stuck");
  // With neither a pair nor a special piece, one reshuffle is announced and the level is then
  // lost.
  ASSERT_TRUE(StepUntil([] { return Opened(LevelPopup::Lose) == 1; }, 10.0));
  EXPECT_EQ(Opened(LevelPopup::NoMatches), 1);
  EXPECT_EQ(board()->state, GAME_STATE::OPENING_POPUP);
  EXPECT_EQ(StateOf(0, 1).type, ITEM_TYPE::BREAKABLE);
  StepSeconds(5.0);
  EXPECT_EQ(Opened(LevelPopup::NoMatches), 1) << "the reshuffle is not tried again";
  EXPECT_EQ(Opened(LevelPopup::Lose), 1);
}

TEST_F(TargetsTest, ShuffleReplaysFromTheSeededRandomService) {
  OpenLevel("order");
  std::vector<int> first{1, 2, 3, 4, 5, 6};
  std::vector<int> second = first;
  // The same seed is set before each call, so both shuffles draw the same numbers and must give
  // the same order.
  engine::Random::Seed(42);
  std::vector<int>& same = board()->Shuffle(first);
  engine::Random::Seed(42);
  board()->Shuffle(second);
  // Shuffle works in place and returns the very list it was given, not a copy.
  EXPECT_EQ(&same, &first);
  EXPECT_EQ(first, second);
  std::vector<int> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  // Sorting brings back 1 to 6, so no value was lost or doubled.
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// Green is enabled but weighs nothing, so every recolouring draws blue: the green box
// beside the blue rocket is always one reshuffle away from a pair, whatever order the
// colour search tries its colours in.
TEST(itemGridHintsTurnTest, AColourOfWeightZeroNeverLosesABoardThatRecolouringCanPair) {
  // Several seeds are tried because the order of the colour search depends on chance; a single run
  // could pass by luck.
  for (unsigned long long seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    testing::TurnBoard level("weightless_colour", seed);
    level.config().showHint = true;
    level.RunFor(8.0);
    EXPECT_EQ(level.Result(), "playing");
    // The box that began green is now blue beside the untouched rocket, which makes the pair.
    EXPECT_EQ(level.TypeAt(0, 0), ITEM_TYPE::BlueBox);
    EXPECT_EQ(level.TypeAt(0, 1), ITEM_TYPE::ROCKET_1);
    EXPECT_EQ(StageLoader::instance->usingColors, (std::vector<int>{1, 2})) << "the level's colour list keeps its order";
  }
}

}  // namespace
}  // namespace game
