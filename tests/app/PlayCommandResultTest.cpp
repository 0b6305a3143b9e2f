#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/PlayCommand.h"
#include "engine/core/Log.h"
#include "game/player/save/CoreData.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace app {
namespace {

using testing_support::TemporaryFolder;

nlohmann::json PlayLevel(const std::string& level, const std::string& actions, const std::filesystem::path& data) {
  CommandLine line;
  line.command = CommandLine::Command::Play;
  line.json = true;
  line.levelFile = std::string(VANTARO_TEST_FIXTURES) + "/levels/targets/" + level;
  line.stage = 1;
  line.dataDir = data.string();
  line.actions = actions;
  line.seed = 3;
  std::ostringstream out;
  engine::log::Capture quiet;
  EXPECT_EQ(RunPlayCommand(line, out), 0) << out.str();
  return nlohmann::json::parse(out.str());
}

TEST(PlayCommandResultTest, AWonLevelReportsItsResultAndLeavesTheSaveFile) {
  TemporaryFolder data;
  const nlohmann::json run = PlayLevel("last_move.json", "0,0", data.Path());
  EXPECT_EQ(run["result"], "won");
  EXPECT_EQ(run["star"], 0);
  EXPECT_EQ(run["targetsLeft"], nlohmann::json::parse("[0, 0, 0, 0]"));
  EXPECT_GT(run["score"].get<int>(), 0);

  ASSERT_TRUE(std::filesystem::exists(data / "items.dat"));
  game::CoreData saved(data.Path());
  ASSERT_TRUE(saved.LoadGameData().has_value());
  EXPECT_EQ(saved.GetLevelScore(1), run["score"].get<int>());
  EXPECT_EQ(saved.GetLevelStar(1), 0);
  EXPECT_EQ(saved.GetOpendedLevel(), 2);
}

TEST(PlayCommandResultTest, ALostLevelReportsWhatIsLeft) {
  TemporaryFolder data;
  const nlohmann::json run = PlayLevel("out_of_moves.json", "0,0", data.Path());
  EXPECT_EQ(run["result"], "lost");
  EXPECT_EQ(run["targetsLeft"], nlohmann::json::parse("[3, 0, 0, 0]"));
  EXPECT_EQ(run["moveLeft"], 0);
}

TEST(PlayCommandResultTest, AScoreOnlyLevelIsWonThroughThePlayOut) {
  TemporaryFolder data;
  const nlohmann::json run = PlayLevel("score_only.json", "0,0", data.Path());
  EXPECT_EQ(run["result"], "won");
  EXPECT_EQ(run["moveLeft"], 0);
  EXPECT_EQ(run["star"], 3);
}

}  // namespace
}  // namespace app
