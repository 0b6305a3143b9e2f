/*
 * Checks the top bar's level, moves, score and star progress, partly through a real board and
 * partly by calling the bar directly. The move count comes from the board, while score and fill
 * are animated over game time, so those tests step the engine before reading the widgets. Targets
 * such as progress change at once, but the text, fill and star sprites follow later. Each test
 * loads its level before it touches the bar, because the bar is looked up in the scene.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/scene/GameObject.h"
#include "game/level/LevelScene.h"
#include "game/player/display/UITop.h"
#include "tests/game/player/display/DisplayTestSupport.h"

namespace game {
namespace {

class UITopTest : public testing::DisplayTest {
 protected:
  // Looked up again at each call, so it finds the new bar after a scene reload; it dereferences
  // without a check, so TopBar must exist by then.
  UITop &Top() { return *engine::GameObject::Find("TopBar")->GetComponent<UITop>(); }
};

TEST_F(UITopTest, StartsFromTheLevelAndShowsTheBoardsMovesWithTheStartBoostersExtra) {
  OpenLevel("easy_9x9");
  ASSERT_NE(engine::GameObject::Find("TopBar"), nullptr);
  EXPECT_EQ(Top().levelText->text, "Level 1");
  EXPECT_EQ(Top().movesText->text, "30");
  EXPECT_EQ(Top().scoreText->text, "0");
  EXPECT_EQ(Top().star3, 3000);
  EXPECT_FLOAT_EQ(Top().progess->fillAmount, 0.0f);

  // With the booster selected the board starts with plusMoves more, and the bar shows
  // the board's number, not one of its own.
  Config().beginFiveMoves = true;
  // The level's 30 moves plus these 5 give the 35 expected below; both settings must be in place
  // before the scene is loaded.
  Config().plusMoves = 5;
  ASSERT_TRUE(LoadLevelScene());
  engine->StepFrame();  // the load happens at the end of this frame
  // Gives the board up to five more frames to appear and fill its nodes. The limit turns a failed
  // load into a failed assertion instead of an endless loop.
  for (int frame = 0; frame < 5 && (board() == nullptr || board()->nodes.empty()); ++frame) engine->StepFrame();
  ASSERT_NE(board(), nullptr);
  EXPECT_EQ(board()->moveLeft, 35);
  EXPECT_EQ(Top().movesText->text, "35");
  Config().beginFiveMoves = false;
}

TEST_F(UITopTest, ScoreCountsUpOverHalfASecondFromWhereTheLastCountEnded) {
  OpenLevel("easy_9x9");
  Top().UpdateScoreAmount(1000);
  StepSeconds(0.25);
  // Half of the 0.5 s count should read about 500; the wide bounds leave room for frame steps.
  const int halfway = std::stoi(Top().scoreText->text);
  EXPECT_GT(halfway, 300);
  EXPECT_LT(halfway, 700);
  StepSeconds(0.3);
  EXPECT_EQ(Top().scoreText->text, "1000");
  EXPECT_EQ(Top().start, 1000);

  // The new count must begin at 1000: had it restarted from zero, the text one frame later would
  // be far below that.
  Top().UpdateScoreAmount(1200);
  engine->StepFrame();
  EXPECT_GE(std::stoi(Top().scoreText->text), 1000);
  StepSeconds(0.6);
  EXPECT_EQ(Top().scoreText->text, "1200");
}

TEST_F(UITopTest, ProgressAt1500Of1000To3000FillsAHalfBandAndTurnsTheFirstMarkGold) {
  OpenLevel("easy_9x9");
  const std::string grey = Top().progressStar1->sprite;
  Top().UpdateProgressBar(0);
  EXPECT_FLOAT_EQ(Top().progress, 0.0f);

  Top().UpdateProgressBar(1500);
  // A full first band is worth 0.33 and half of the second adds 0.165, which makes 0.495.
  EXPECT_NEAR(Top().progress, 0.33f + 0.5f * 0.33f, 1e-6f);
  EXPECT_TRUE(Top().greeting1);
  StepSeconds(0.45);
  EXPECT_EQ(Top().progressStar1->sprite,
            grey);  // the mark waits the fill's 0.5 s
  StepSeconds(0.1);
  EXPECT_NE(Top().progressStar1->sprite, grey);
  EXPECT_EQ(Top().progressStar2->sprite, grey);
  // The fill ends on its last interpolated value, a frame short of the target.
  EXPECT_NEAR(Top().progess->fillAmount, 0.495f, 0.02f);
  EXPECT_LE(Top().progess->fillAmount, 0.495f);
}

TEST_F(UITopTest, AJumpPastEveryStarGildsOnlyTheLastMark) {
  OpenLevel("easy_9x9");
  const std::string grey = Top().progressStar1->sprite;
  Top().UpdateProgressBar(5000);
  // Longer than the 0.5 s wait for a mark, so the first two are still grey for good and not merely
  // pending.
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(Top().progress, 1.0f);
  EXPECT_EQ(Top().progressStar1->sprite, grey);
  EXPECT_EQ(Top().progressStar2->sprite, grey);
  EXPECT_NE(Top().progressStar3->sprite, grey);
}

TEST_F(UITopTest, MovesNeverGoBelowZeroAndKeepPlayingShowsTen) {
  OpenLevel("easy_9x9");
  Top().moves = 1;
  Top().DecreaseMoves(true);
  Top().DecreaseMoves(false);
  EXPECT_EQ(Top().moves, 0);
  EXPECT_EQ(Top().movesText->text, "0");
  // The count stands at 0 here, so the result is ten despite the method's name.
  Top().Set5Moves();
  EXPECT_EQ(Top().moves, 10);
  EXPECT_EQ(Top().movesText->text, "10");
}

TEST_F(UITopTest, ATouchSpendsAMoveOnTheBar) {
  OpenLevel("easy_9x9");
  bool spent = false;
  // Tries cells until one accepts the touch; the short circuit and the loop condition stop there,
  // so only one move is made.
  for (int j = 0; j < 9 && !spent; ++j) spent = Touch(0, j) || Touch(1, j);
  ASSERT_TRUE(spent);
  EXPECT_LT(board()->moveLeft, 30);
  EXPECT_EQ(Top().movesText->text, std::to_string(board()->moveLeft));
}

}  // namespace
}  // namespace game
