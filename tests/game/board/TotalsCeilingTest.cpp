// The score and the player's coins stop at their ceilings however large the gains: a win with
// the largest tunables on a player already near the ceiling must save a sane coin count.
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/storage/AtomicFile.h"
#include "game/common/Configuration.h"
#include "game/common/SaturatingCount.h"
#include "game/player/save/CoreData.h"
#include "game/player/save/NrbfStream.h"
#include "tests/game/board/TargetsTestSupport.h"

namespace game {
namespace {

using testing::TargetsTest;

TEST_F(TargetsTest, ScoreAndWinBonusStopAtTheirCeilings) {
  OpenLevel("last_move");
  board()->score = kScoreCeiling - 5;
  board()->AddScore(Config().finishedScoreItem);
  EXPECT_EQ(board()->score, kScoreCeiling);
  board()->AddScore(std::numeric_limits<int>::max());
  EXPECT_EQ(board()->score, kScoreCeiling);

  ASSERT_FALSE(Config().SetTunable("bonus3Star", "1000000"));
  Data().playerCoin = kCoinCeiling - 10;
  board()->SaveLevelInfo();
  ASSERT_EQ(board()->star, 3);
  EXPECT_EQ(Data().GetPlayerCoin(), kCoinCeiling);
  const std::string saved = NrbfStream::ReadString(*engine::AtomicFile::ReadAll(Data().SaveFilePath()));
  EXPECT_NE(saved.find("\"player_coin\":" + std::to_string(kCoinCeiling) + ","), std::string::npos) << saved;
}

}  // namespace
}  // namespace game
