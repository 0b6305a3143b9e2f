/*
 * Checks boosters in the play command: words among the actions press buttons, cells after them are
 * the touches, and options grant counts or spend start boosters. Play runs the command and parses
 * its JSON report. Tests that care about what was spent pass a temporary data folder and then read
 * the save back from disk through SavedIn, so the report and the saved counts are checked
 * independently.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/PlayActions.h"
#include "app/PlayCommand.h"
#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"
#include "game/pieces/Item.h"
#include "game/player/save/CoreData.h"

namespace app {
namespace {

std::string Fixture(const std::string& name) {
  return std::string(VANTARO_TEST_FIXTURES) + "/levels/boosters/" + name + ".json";
}

// The default status of -1 marks a run that never started, which is what Play returns when the
// command line is refused.
struct PlayRun {
  int status = -1;
  nlohmann::json output;
};

PlayRun Play(std::vector<std::string> args) {
  args.insert(args.begin(), "play");
  args.push_back("--json");
  auto parsed = ParseCommandLine(args);
  if (auto* error = std::get_if<CommandLineError>(&parsed)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  std::ostringstream out;
  // Lives until Play returns, so the capture spans the whole run.
  engine::log::Capture quiet;
  const int status = RunPlayCommand(std::get<CommandLine>(parsed), out);
  return {status, nlohmann::json::parse(out.str())};
}

// Owns a fresh folder for one test. Declare it before objects that use the folder: locals are
// destroyed in reverse order, so the removal then comes last.
class TemporaryFolder {
 public:
  TemporaryFolder() : path_(engine::DataFolder::MakeTemporary("vantaro-play-boosters")) {}
  ~TemporaryFolder() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor,
    // which would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Loads the folder through a new CoreData, so values come from the file and not from the state the
// run had in memory. A missing save is a non-fatal failure: the object is still returned and the
// test goes on to its comparisons.
std::unique_ptr<game::CoreData> SavedIn(const std::filesystem::path& folder) {
  auto data = std::make_unique<game::CoreData>(folder);
  EXPECT_TRUE(data->LoadGameData().has_value()) << "no save file in " << folder;
  return data;
}

TEST(PlayBoostersTest, ParsesBoosterWordsBesideCells) {
  // Words and cells share one list and keep their order. A cell is an action with an empty booster
  // name, so "oven 1,0 1,2 single" becomes four actions and index 2 is the cell 1,2.
  const auto parsed = ParseActions("oven 1,0 1,2 single");
  ASSERT_TRUE(std::holds_alternative<std::vector<PlayAction>>(parsed));
  const auto& actions = std::get<std::vector<PlayAction>>(parsed);
  ASSERT_EQ(actions.size(), 4u);
  EXPECT_EQ(actions[0].booster, "oven");
  EXPECT_EQ(actions[2].booster, "");
  EXPECT_EQ(actions[2].column, 2);
  EXPECT_EQ(actions[3].booster, "single");
  // An unknown word refuses the whole list, although the cell after it is valid.
  EXPECT_TRUE(std::holds_alternative<std::string>(ParseActions("hammer 1,1")));
}

TEST(PlayBoostersTest, TheOvenSwapsTwoCellsAndTheSpentCountIsInTheDataFolder) {
  TemporaryFolder folder;
  // The stage decides which booster buttons are shown; at 25 the bar holds all five, so the oven
  // can be pressed. It then needs two cells, and is disarmed once both are chosen.
  const PlayRun run = Play({"--level-file", Fixture("pieces"), "--stage", "25", "--data-dir", folder.path().string(),
                            "--actions", "oven 1,0 1,2"});
  ASSERT_EQ(run.status, 0) << run.output.dump();
  EXPECT_EQ(run.output["rejected"], 0);
  EXPECT_EQ(run.output["moveLeft"], 30) << "a booster spends no move";
  EXPECT_EQ(run.output["booster"], "NONE");
  EXPECT_EQ(run.output["boosterBar"], nlohmann::json::parse(R"(["single", "row", "column", "rainbow", "oven"])"));
  // orange (3) at 1,0 and red (5) at 1,2 changed places.
  EXPECT_EQ(run.output["items"][1][0], static_cast<int>(game::ITEM_TYPE::REDBOX));
  EXPECT_EQ(run.output["items"][1][2], static_cast<int>(game::ITEM_TYPE::ORANGEBOX));
  // The expected count is taken from a default CoreData, so the test keeps working when the
  // starting number of boosters changes.
  EXPECT_EQ(SavedIn(folder.path())->GetOvenBreaker(), game::CoreData().ovenBreaker - 1);
}

TEST(PlayBoostersTest, RejectsHiddenAndLockedButtonsButNotTouchesABoosterTakesOrIgnores) {
  struct Case {
    std::string stage;
    std::string actions;
    int rejected;
    std::string booster;
  };
  // Only touches the game refuses are counted. With "row column" at stage 12 the first word arms
  // the row booster and the second is refused, giving 1 with the row booster still armed. In the
  // last two cases the armed booster receives the touch but does nothing with it, so the count
  // stays 0 and the booster is not spent.
  const Case cases[] = {
      {"6", "single", 1, "NONE"},             // hidden below level 7
      {"12", "row column", 1, "ROW_BREAKER"},  // column not shown yet
      {"25", "row oven", 1, "ROW_BREAKER"},    // the others are locked while one is armed
      {"25", "rainbow 0,6", 0, "RAINBOW_BREAKER"},  // a rocket the rainbow booster ignores
      {"25", "oven 4,3", 0, "OVEN_BREAKER"},        // a toy mine the oven cannot pick
  };
  for (const Case& c : cases) {
    const PlayRun run = Play({"--level-file", Fixture("pieces"), "--stage", c.stage, "--actions", c.actions});
    ASSERT_EQ(run.status, 0) << run.output.dump();
    EXPECT_EQ(run.output["rejected"], c.rejected) << c.actions << " on level " << c.stage;
    EXPECT_EQ(run.output["booster"], c.booster) << c.actions << " on level " << c.stage;
  }
}

TEST(PlayBoostersTest, APressWithNoneOwnedOpensThePurchaseDialogAndEndsTheRun) {
  // The grant sets the owned count to zero. The press itself is accepted, as it opens the dialog;
  // the cells 0,0 and 2,2 come after it and are the two rejections. No move is spent.
  const PlayRun run = Play({"--level-file", Fixture("pieces"), "--stage", "25", "--grant", "single_breaker=0",
                            "--actions", "single 0,0 2,2"});
  ASSERT_EQ(run.status, 0) << run.output.dump();
  EXPECT_EQ(run.output["state"], "OPENING_POPUP");
  EXPECT_EQ(run.output["rejected"], 2);
  EXPECT_EQ(run.output["moveLeft"], 30);
}

TEST(PlayBoostersTest, StartBoostersAndGrantsReachTheLevelAndTheSave) {
  TemporaryFolder folder;
  // The grants are applied before the start boosters are paid for: four five-move boosters minus
  // the one used leaves 3 in the save. The level starts with 30 moves, so the extra five make 35.
  const PlayRun run = Play({"--level-file", Fixture("pieces"), "--data-dir", folder.path().string(),
                            "--grant", "begin_five_moves=4", "--grant", "player_coin=77", "--start-boosters",
                            "five,bomb"});
  ASSERT_EQ(run.status, 0) << run.output.dump();
  EXPECT_EQ(run.output["moveLeft"], 35);
  int bombs = 0;
  for (const auto& row : run.output["items"]) {
    // The predicate adds 0 or 1 for each cell. A bomb already in the fixture would be counted too,
    // so the fixture must hold none.
    for (const auto& kind : row) bombs += game::Item::IsBombBreaker(static_cast<game::ITEM_TYPE>(kind.get<int>()));
  }
  EXPECT_EQ(bombs, 1);
  const auto saved = SavedIn(folder.path());
  EXPECT_EQ(saved->GetBeginFiveMoves(), 3);
  EXPECT_EQ(saved->GetBeginBombBreaker(), game::CoreData().beginBombBreaker - 1);
  // A start booster that was not asked for must keep its default count.
  EXPECT_EQ(saved->GetBeginRainbow(), game::CoreData().beginRainbow);
  EXPECT_EQ(saved->GetPlayerCoin(), 77);
}

TEST(PlayBoostersTest, BadStartBoostersAndGrantsAreRefusedBeforeAnythingIsPlayed) {
  // The start lists have an unknown name, a repeated one and no name at all. The grants have an
  // unknown item, a negative count, a hexadecimal one, an empty one, no equals sign, and a number
  // too large for a 32-bit integer.
  const std::vector<std::vector<std::string>> bad = {
      {"--start-boosters", "five,moon"}, {"--start-boosters", "bomb,bomb"}, {"--start-boosters", ""},
      {"--grant", "gold=3"},             {"--grant", "row_breaker=-1"},     {"--grant", "row_breaker=0x10"},
      {"--grant", "row_breaker="},       {"--grant", "row_breaker"},        {"--grant", "row_breaker=99999999999"},
  };
  for (const auto& options : bad) {
    // A new folder for each case, so that a save written by one cannot fail the file check of the
    // next.
    TemporaryFolder folder;
    std::vector<std::string> args{"--level-file", Fixture("pieces"), "--data-dir", folder.path().string()};
    args.insert(args.end(), options.begin(), options.end());
    const PlayRun run = Play(args);
    EXPECT_EQ(run.status, 1) << options[1];
    EXPECT_TRUE(run.output.contains("error")) << options[1];
    EXPECT_FALSE(run.output.contains("items")) << options[1];
    // The absent file proves that the options are checked before the level opens its save; an
    // error raised later could leave grants half applied.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "items.dat")) << options[1] << " touched the save";
  }
}

}  // namespace
}  // namespace app
