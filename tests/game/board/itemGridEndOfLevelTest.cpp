/*
 * Plays small levels to their end and checks both the popup that opens and what is stored for the
 * player. Touches change the targets and moves, and stepping the engine lets the board resolve and
 * decide the result. The outcome is then read from the board, the popup counts, the player data
 * and the recorded cloud requests. One test skips play and sets the score directly to probe the
 * star thresholds.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/common/Configuration.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/player/save/CoreData.h"
#include "tests/game/board/TargetsTestSupport.h"

namespace game {
namespace {

using testing::TargetsTest;

// Searches the recorded requests for a cloud save with exactly this reason. Requests of another
// kind are passed over even if their reason matches.
bool CloudRequested(std::string_view reason) {
  for (const auto& request : GoogleSdkRuntime::RecordedRequests()) {
    if (request.kind == GoogleSdkRuntime::RequestKind::SaveCloudSaveNow && request.reason == reason) return true;
  }
  return false;
}

TEST_F(TargetsTest, TheLastMoveCompletingTheTargetsWinsDirectlyAndSavesZeroStars) {
  OpenLevel("last_move");
  // Zero stars carry no bonus, so the coin count taken here must be unchanged after the win.
  const int coins = Data().GetPlayerCoin();
  ASSERT_TRUE(Touch(0, 0));
  ASSERT_TRUE(StepUntil([] { return Opened(LevelPopup::Win) == 1; }, 5.0));
  EXPECT_EQ(board()->state, GAME_STATE::OPENING_POPUP);
  EXPECT_EQ(Opened(LevelPopup::Completed), 0) << "no autoplay without moves left";
  EXPECT_EQ(Opened(LevelPopup::Lose), 0);
  EXPECT_EQ(board()->star, 0);
  EXPECT_EQ(Data().GetLevelScore(1), board()->score);
  EXPECT_EQ(Data().GetLevelStar(1), 0);
  EXPECT_EQ(Data().GetOpendedLevel(), 2);
  EXPECT_EQ(Data().GetPlayerCoin(), coins);
  EXPECT_TRUE(CloudRequested("level_completed"));
  EXPECT_TRUE(CloudRequested("finish_reward_claimed"));
  EXPECT_EQ(SFXManager::instance().CountPlayed("PopupWinAudio"), 1);
}

TEST_F(TargetsTest, RunningOutOfMovesLosesAndSavesNothing) {
  OpenLevel("out_of_moves");
  ASSERT_TRUE(Touch(0, 0));
  // The wait ends as soon as the popup opens; 5 seconds is the limit, after which the assertion
  // fails.
  ASSERT_TRUE(StepUntil([] { return Opened(LevelPopup::Lose) == 1; }, 5.0));
  EXPECT_EQ(board()->state, GAME_STATE::OPENING_POPUP);
  EXPECT_EQ(board()->target1Left, 3);
  EXPECT_EQ(Opened(LevelPopup::Win), 0);
  EXPECT_EQ(Data().GetOpendedLevel(), 1);
  EXPECT_FALSE(CloudRequested("level_completed"));
  // Keeps running after the loss to catch a second popup from a check that is still pending.
  StepSeconds(3.0);
  EXPECT_EQ(Opened(LevelPopup::Lose), 1);
}

TEST_F(TargetsTest, TargetsDoneWithMovesLeftPlayOutTheMovesThenWin) {
  OpenLevel("waffle");
  for (int touch = 0; touch < 3; ++touch) {
    ASSERT_TRUE(Touch(0, 0)) << touch;
    // The third touch is not settled: settling could run past the autoplay state that the wait
    // below has to observe.
    if (touch < 2) {
      ASSERT_TRUE(Settle());
    }
  }
  ASSERT_EQ(board()->moveLeft, 2);
  ASSERT_TRUE(StepUntil([] { return board()->state == GAME_STATE::PRE_WIN_AUTO_PLAYING; }, 5.0));
  EXPECT_EQ(Opened(LevelPopup::Completed), 1);
  // Taken once the autoplay state is reached, so the later difference comes from the play-out.
  const int scoreBefore = board()->score;
  ASSERT_TRUE(StepUntil([] { return Opened(LevelPopup::Win) == 1; }, 20.0));
  EXPECT_EQ(board()->state, GAME_STATE::OPENING_POPUP);
  EXPECT_EQ(board()->moveLeft, 0);
  EXPECT_TRUE(board()->GetAllSpecialItems().empty()) << "every breaker of the play-out has fired";
  // Pieces of the play-out score at the finishing rate.
  EXPECT_GE(board()->score, scoreBefore + 2 * Config().finishedScoreItem);
  EXPECT_EQ(Data().GetLevelScore(1), board()->score);
  EXPECT_EQ(Data().GetLevelStar(1), board()->star);
  EXPECT_EQ(Data().GetOpendedLevel(), 2);
  EXPECT_EQ(Opened(LevelPopup::Lose), 0);
}

TEST_F(TargetsTest, AScoreTargetShowsWhatTheScoreLacksAndIsWonByScoring) {
  OpenLevel("score_only");
  ASSERT_EQ(board()->target1Left, 30);
  ASSERT_TRUE(Touch(0, 0));
  ASSERT_TRUE(StepUntil([] { return board()->score > 0; }, 3.0));
  // The amount left is the target minus the score, held at zero: a score of 20 leaves 10, a score
  // of 45 leaves 0.
  EXPECT_EQ(board()->target1Left, std::max(0, 30 - board()->score));
  ASSERT_TRUE(StepUntil([] { return Opened(LevelPopup::Win) == 1; }, 20.0));
  EXPECT_EQ(board()->target1Left, 0);
}

TEST_F(TargetsTest, StarsFollowTheThresholdsAndGrantTheirBonus) {
  OpenLevel("last_move");
  struct Case {
    int score;
    int star;
    int bonus;
  };
  const Configuration& config = Config();
  int coins = Data().GetPlayerCoin();
  // The scores sit on both sides of the limits: 9999 earns nothing and 10000 the first star, 29999
  // is still two stars and 30000 three.
  for (const Case& c : {Case{9999, 0, 0}, Case{10000, 1, config.bonus1Star}, Case{29999, 2, config.bonus2Star},
                        Case{30000, 3, config.bonus3Star}}) {
    SCOPED_TRACE(c.score);
    board()->score = c.score;
    board()->SaveLevelInfo();
    EXPECT_EQ(board()->star, c.star);
    // The expected total accumulates because each save pays the bonus of its own star count; after
    // the last case it is the start plus all three bonuses.
    coins += c.bonus;
    EXPECT_EQ(Data().GetPlayerCoin(), coins);
  }
  // Four saves of the same level ran above, yet the opened level moved on by one step.
  EXPECT_EQ(Data().GetOpendedLevel(), 2) << "the next level opens once";
}

}  // namespace
}  // namespace game
