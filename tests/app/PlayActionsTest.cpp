/*
 * Runs the play command in-process and checks the JSON it prints. Play puts the subcommand in
 * front of a test's options and --json behind them, sends the list through the real command-line
 * parser and hands the result to RunPlayCommand, so a mistake in either stage shows up here. The
 * action parser is also called directly, because its answer is a variant of a list or an error
 * text.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/PlayActions.h"
#include "app/PlayCommand.h"
#include "game/common/GameEnums.h"

namespace app {
namespace {

std::string Fixture(const std::string& name) {
  return std::string(VANTARO_TEST_FIXTURES) + "/levels/turn/" + name + ".json";
}

struct PlayRun {
  int status;
  nlohmann::json output;
};

// A command line the parser refuses fails the test at once and yields status -1 with null JSON, so
// a caller's status check stops it before it reads any members.
PlayRun Play(std::vector<std::string> args) {
  args.insert(args.begin(), "play");
  args.push_back("--json");
  auto parsed = ParseCommandLine(args);
  if (auto* error = std::get_if<CommandLineError>(&parsed)) {
    ADD_FAILURE() << error->message;
    return {-1, {}};
  }
  std::ostringstream out;
  const int status = RunPlayCommand(std::get<CommandLine>(parsed), out);
  return {status, nlohmann::json::parse(out.str())};
}

TEST(PlayActionsTest, ParsesRowColumnPairsAndNamesABadOne) {
  // Blanks, a tab and a newline all separate pairs, also at both ends and several in a row, and
  // must not produce empty actions: three pairs give exactly three entries.
  const auto good = ParseActions("  1,2\t3,0 \n10,11 ");
  ASSERT_TRUE(std::holds_alternative<std::vector<PlayAction>>(good));
  const auto& actions = std::get<std::vector<PlayAction>>(good);
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[2].row, 10);
  EXPECT_EQ(actions[2].column, 11);
  // In order: a number without a column, letters for numbers, a wrong separator, three numbers,
  // and a missing row. One bad word refuses the whole list even when a good pair stands before it.
  for (const char* bad : {"1,2 3", "1,2 a,b", "1;2", "1,2,3", ",4"}) {
    const auto parsed = ParseActions(bad);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << bad;
    EXPECT_NE(std::get<std::string>(parsed).find("action"), std::string::npos);
  }
}

TEST(PlayActionsTest, TouchesThroughTheInputPathCountRejectionsAndReportTheResult) {
  // A lone box is rejected, the yellow pair is the winning last move, and every touch
  // after the level ended is rejected too.
  const PlayRun run = Play({"--level-file", Fixture("last_move"), "--actions", "0,0 1,1 2,2 3,3"});
  ASSERT_EQ(run.status, 0) << run.output.dump();
  EXPECT_EQ(run.output["result"], "won");
  EXPECT_EQ(run.output["rejected"], 3);
  EXPECT_EQ(run.output["moveLeft"], 0);
  EXPECT_EQ(run.output["state"], "OPENING_POPUP");
  EXPECT_EQ(run.output["targetsLeft"][0], 0);
  EXPECT_EQ(run.output["score"], 20);
}

TEST(PlayActionsTest, ABoardLeftPlayingHasSettledWhenPrinted) {
  const PlayRun run = Play({"--level-file", Fixture("groups"), "--actions", "2,2 1,0", "--seed", "7"});
  ASSERT_EQ(run.status, 0) << run.output.dump();
  EXPECT_EQ(run.output["result"], "playing");
  EXPECT_EQ(run.output["rejected"], 0);
  EXPECT_EQ(run.output["moveLeft"], 28);
  EXPECT_EQ(run.output["state"], "WAITING_USER_SWAP");
  EXPECT_EQ(run.output["items"][2][2], static_cast<int>(game::ITEM_TYPE::YELLOWBOX_COLUMN));
  // 0 is an empty cell. The check works only with a fixture whose cells all hold a piece once the
  // board has refilled.
  for (const auto& row : run.output["items"]) {
    for (const auto& kind : row) EXPECT_NE(kind, 0) << "a hole left on a settled board";
  }
}

TEST(PlayActionsTest, SetOverridesATunableAndRefusesAnUnknownName) {
  const PlayRun slow = Play({"--level-file", Fixture("groups"), "--set", "scoreItem=3", "--actions", "0,0"});
  ASSERT_EQ(slow.status, 0);
  // The score shows that the override reaches the rules of the running level and is not merely
  // accepted by the parser.
  EXPECT_EQ(slow.output["score"], 6);
  const PlayRun unknown = Play({"--level-file", Fixture("groups"), "--set", "noSuchTunable=1", "--actions", "0,0"});
  EXPECT_NE(unknown.status, 0);
  EXPECT_TRUE(unknown.output.contains("error"));
  // The valid 0,0 does not save the run, and the error must quote the word that could not be read.
  const PlayRun badActions = Play({"--level-file", Fixture("groups"), "--actions", "0,0 zz"});
  EXPECT_EQ(badActions.status, 1);
  EXPECT_NE(badActions.output["error"].get<std::string>().find("zz"), std::string::npos);
}

}  // namespace
}  // namespace app
