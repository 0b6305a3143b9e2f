/*
 * Checks the board report of the play command, its exit status for levels that cannot be loaded,
 * and the lifetime of the data folder behind a session. Tests fill a CommandLine directly and pass
 * it to Play, which runs the command and keeps both the parsed JSON and the order of its members.
 * The last test opens the level without the command, to watch its folder appear and vanish.
 */
#include "app/PlayCommand.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/PlaySession.h"
#include "engine/core/Log.h"
#include "game/board/itemGrid.h"

namespace app {
namespace {

std::string Fixture(const std::string& name) { return std::string(VANTARO_TEST_FIXTURES) + "/levels/" + name; }

struct PlayRun {
  int status = -1;
  nlohmann::json output;
  std::vector<std::string> memberNames;  // in printed order
};

// Takes the line by value, so setting the command and the JSON flag does not change the caller's
// copy, which some tests use again.
PlayRun Play(CommandLine line) {
  line.command = CommandLine::Command::Play;
  line.json = true;
  std::ostringstream out;
  engine::log::Capture quiet;
  PlayRun run;
  run.status = RunPlayCommand(line, out);
  run.output = nlohmann::json::parse(out.str());
  // The plain JSON type sorts its members by name, so the text is parsed a second time with the
  // ordered type to recover the printed order.
  const auto ordered = nlohmann::ordered_json::parse(out.str());
  for (auto it = ordered.begin(); it != ordered.end(); ++it) run.memberNames.push_back(it.key());
  // Holds only if the first line break is also the last character: the line must end with one and
  // contain no other.
  EXPECT_EQ(out.str().find('\n'), out.str().size() - 1) << "--json prints one line";
  return run;
}

TEST(PlayCommandTest, DumpsTheBuiltBoardOfALevelFile) {
  CommandLine line;
  line.levelFile = Fixture("dump.json");
  line.seed = 7;
  const PlayRun run = Play(line);
  ASSERT_EQ(run.status, 0) << run.output.dump();
  // The keys of "borders" are cell numbers, row * 3 + column: "6" is 2 * 3 + 0, the bottom left
  // cell. Cells 4 and 8, at 1,1 and 2,2, have no entry.
  const nlohmann::json expected = nlohmann::json::parse(R"({
    "stage": 0, "row": 3, "column": 3, "moveLeft": 12, "score": 0, "star": 0,
    "targetsLeft": [1, 10, 0, 0], "result": "playing", "rejected": 0, "tutorial": null,
    "tiles": [[2, 3, 2], [3, 1, 3], [2, 3, 0]],
    "items": [[3, 3, 8], [19, 0, 56], [36, 29, 0]],
    "next": [[0, 0, 0], [0, 0, 0], [0, 0, 0]],
    "waffles": [[2, 0, 0], [0, 0, 0], [0, 0, 0]],
    "locks": [[0, 0, 0], [1, 0, 0], [0, 0, 0]],
    "boxes": [5, 7],
    "borders": {
      "0": ["top_left_corner_top", "left_top_corner_left"],
      "1": ["top_top_top", "bottom_left_bevel_right_bevel"],
      "2": ["top_top_right_corner", "right_top_corner_right"],
      "3": ["left_left_left", "right_top_bevel_bottom_bevel"],
      "5": ["bottom_left_bevel_right_corner", "left_top_bevel_bottom_bevel", "right_right_bottom_corner"],
      "6": ["bottom_left_corner_bottom", "left_left_bottom_corner"],
      "7": ["top_left_bevel_right_bevel", "bottom_bottom_right_corner", "right_top_bevel_bottom_corner"]
    },
    "booster": "NONE", "boosterBar": []
  })");
  // Right after the build the level-start sequence may already have opened its popup.
  nlohmann::json board = run.output;
  const std::string state = board["state"];
  EXPECT_TRUE(state == "PREPARING_LEVEL" || state == "OPENING_POPUP") << state;
  // Either state is correct, so it is taken out of a copy and everything else can be compared
  // exactly.
  board.erase("state");
  EXPECT_EQ(board, expected) << run.output.dump();
  // Compared separately because equality of the sorted JSON type says nothing about the printed
  // order.
  EXPECT_EQ(run.memberNames,
            (std::vector<std::string>{"stage", "row", "column", "state", "moveLeft", "score", "star", "targetsLeft",
                                      "result", "rejected", "tutorial", "tiles", "items", "next", "waffles", "locks", "boxes",
                                      "borders", "booster", "boosterBar"}));
}

TEST(PlayCommandTest, ShippedLevelTakesItsNumberAsStageUnlessToldOtherwise) {
  CommandLine line;
  line.level = 2;
  EXPECT_EQ(Play(line).output["stage"], 2);
  // The same line is used again with level 2 still set, so only the stage number changes and a
  // board must still be built.
  line.stage = 9;
  const PlayRun run = Play(line);
  EXPECT_EQ(run.output["stage"], 9);
  EXPECT_GT(run.output["row"].get<int>(), 0);
  EXPECT_EQ(run.output["tiles"].size(), run.output["row"].get<std::size_t>());
}

TEST(PlayCommandTest, ALevelThatFailsToLoadReportsTheFileAndExitsWithTwo) {
  struct Case {
    CommandLine line;
    std::string mentions;
  };
  CommandLine missing;
  missing.level = 99999;
  CommandLine broken;
  broken.levelFile = Fixture("no_such_level.json");
  // Each case names a piece of the path that the error must contain, for a shipped level and for a
  // level file. Status 2 sets a load failure apart from bad options, which give 1.
  for (const Case& c : {Case{missing, "Levels/99999"}, Case{broken, "no_such_level.json"}}) {
    const PlayRun run = Play(c.line);
    EXPECT_EQ(run.status, 2);
    ASSERT_TRUE(run.output.contains("error"));
    EXPECT_NE(run.output["error"].get<std::string>().find(c.mentions), std::string::npos) << run.output.dump();
  }
}

TEST(PlayCommandTest, WithoutADataFolderASessionUsesAFreshTemporaryOneAndRemovesIt) {
  CommandLine line;
  line.command = CommandLine::Command::Play;
  line.level = 1;
  std::filesystem::path folder;
  {
    auto opened = OpenCommandLineLevel(line);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<game::HeadlessLevel>>(opened));
    const auto& level = std::get<std::unique_ptr<game::HeadlessLevel>>(opened);
    // The path is copied out because it is needed after the level is gone.
    folder = level->dataFolder();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(folder.parent_path(), std::filesystem::temp_directory_path());
    ASSERT_NE(level->session().board(), nullptr);
    EXPECT_EQ(level->session().board()->nodes.size(), 49u);
  }
  // The level was destroyed at the end of the block above and must have taken its temporary folder
  // with it.
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace app
