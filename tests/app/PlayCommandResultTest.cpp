/*
 * Checks how a finished level is reported and what it leaves on disk. PlayLevel fills a
 * CommandLine by hand, skipping the parser, and reads the printed JSON. The later tests open a
 * HeadlessLevel themselves and drive it with RunActions, since they must act between opening and
 * playing: count file replacements, or spoil the save. Saved values are read back through a second
 * CoreData on the same folder.
 */
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/BoardSnapshot.h"
#include "app/PlayActions.h"
#include "app/PlayCommand.h"
#include "engine/storage/AtomicFile.h"
#include "game/common/Configuration.h"
#include "game/level/HeadlessLevel.h"
#include "engine/core/Log.h"
#include "game/player/save/CoreData.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace app {
namespace {

using testing_support::TemporaryFolder;

// A level without a tutorial, so that the moves of the actions reach the board; the
// save opens the levels up to it, as a player reaching it would have.
constexpr int kStage = 8;

// Must run before the level is opened on this folder, because the level takes its progress from
// the save it finds there. The object is gone when the function returns, so it does not overlap
// with the level's own save.
void OpenLevelsUpToTheStage(const std::filesystem::path& data) {
  game::CoreData save(data);
  save.SaveOpendedLevel(kStage);
}

// Status 0 is demanded for lost levels as well as won ones: losing is a result of the run, not an
// error of the command. The fixed seed keeps the board the same from run to run.
nlohmann::json PlayLevel(const std::string& level, const std::string& actions, const std::filesystem::path& data) {
  CommandLine line;
  line.command = CommandLine::Command::Play;
  line.json = true;
  line.levelFile = std::string(VANTARO_TEST_FIXTURES) + "/levels/targets/" + level;
  line.stage = kStage;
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
  OpenLevelsUpToTheStage(data.Path());
  const nlohmann::json run = PlayLevel("last_move.json", "0,0", data.Path());
  EXPECT_EQ(run["result"], "won");
  // A win does not imply a star. Zero must be reported and saved as such while the score is above
  // zero.
  EXPECT_EQ(run["star"], 0);
  EXPECT_EQ(run["targetsLeft"], nlohmann::json::parse("[0, 0, 0, 0]"));
  EXPECT_GT(run["score"].get<int>(), 0);

  ASSERT_TRUE(std::filesystem::exists(data / "items.dat"));
  game::CoreData saved(data.Path());
  ASSERT_TRUE(saved.LoadGameData().has_value());
  EXPECT_EQ(saved.GetLevelScore(kStage), run["score"].get<int>());
  EXPECT_EQ(saved.GetLevelStar(kStage), 0);
  // Winning the stage opens the next one, here 9 after 8.
  EXPECT_EQ(saved.GetOpendedLevel(), kStage + 1);
}

TEST(PlayCommandResultTest, ALostLevelReportsWhatIsLeft) {
  TemporaryFolder data;
  // No levels are opened up beforehand, since this test looks only at the report and not at the
  // saved progress.
  const nlohmann::json run = PlayLevel("out_of_moves.json", "0,0", data.Path());
  EXPECT_EQ(run["result"], "lost");
  EXPECT_EQ(run["targetsLeft"], nlohmann::json::parse("[3, 0, 0, 0]"));
  EXPECT_EQ(run["moveLeft"], 0);
}

TEST(PlayCommandResultTest, AScoreOnlyLevelIsWonThroughThePlayOut) {
  TemporaryFolder data;
  const nlohmann::json run = PlayLevel("score_only.json", "0,0", data.Path());
  EXPECT_EQ(run["result"], "won");
  // The moves left over when the score is reached are used up by the play-out, so none remain in
  // the report.
  EXPECT_EQ(run["moveLeft"], 0);
  EXPECT_EQ(run["star"], 3);
}

// Counts the replacements of files: each AtomicFile::Replace flushes its folder once.
int replacements = 0;
// A plain function, because the hook is set as a function pointer and could not carry a capturing
// lambda; that is also why the counter is global. Returning 0 reports success, so the replacement
// goes on as usual.
int CountingFlush(int /*folderFd*/) {
  ++replacements;
  return 0;
}

// Returns null after recording a failure, so callers must check the pointer before using it. On
// success the level is moved out of the variant and belongs to the caller.
std::unique_ptr<game::HeadlessLevel> OpenFixture(const std::string& level, const std::filesystem::path& data) {
  game::LevelRequest request;
  request.levelFile = std::string(VANTARO_TEST_FIXTURES) + "/levels/targets/" + level;
  request.stage = kStage;
  request.seed = 3;
  request.dataFolder = data;
  auto opened = game::HeadlessLevel::Open(request);
  if (auto* error = std::get_if<game::LevelOpenError>(&opened)) {
    ADD_FAILURE() << error->message;
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<game::HeadlessLevel>>(opened));
}

TEST(PlayCommandResultTest, AWinIsSavedInOneWriteWithItsStatisticsNextLevelAndBonus) {
  TemporaryFolder data;
  engine::log::Capture quiet;
  OpenLevelsUpToTheStage(data.Path());
  auto level = OpenFixture("score_only.json", data.Path());
  ASSERT_NE(level, nullptr);
  // Read after opening, when the instance belongs to this level, and before playing, so the
  // difference is what the win paid.
  const int coinsBefore = game::CoreData::instance->GetPlayerCoin();
  // Reset only now, so that files written while the level was opening are not counted.
  replacements = 0;
  // The earlier hook is put back right after the run and before the assertions: a fatal one
  // returns from the test and would leave the counting hook in place for later tests.
  const auto previous = engine::AtomicFile::SetFolderFlush(&CountingFlush);
  const PlayOutcome outcome = RunActions(*level, {{0, 0}});
  (void)engine::AtomicFile::SetFolderFlush(previous);
  ASSERT_EQ(outcome.result, "won");
  // Three stars are the precondition for the bonus checked at the end.
  ASSERT_EQ(level->session().Outcome().stars, 3);
  // A kill between several writes could keep the statistics and lose the bonus.
  EXPECT_EQ(replacements, 1);

  game::CoreData saved(data.Path());
  ASSERT_TRUE(saved.LoadGameData().has_value());
  EXPECT_EQ(saved.GetLevelStar(kStage), 3);
  EXPECT_EQ(saved.GetOpendedLevel(), kStage + 1);
  EXPECT_EQ(saved.GetPlayerCoin(), coinsBefore + game::Configuration::instance->bonus3Star);
}

TEST(PlayCommandResultTest, AWinWhoseSaveFailsSaysSoInTheReport) {
  TemporaryFolder data;
  engine::log::Capture quiet;
  auto level = OpenFixture("last_move.json", data.Path());
  ASSERT_NE(level, nullptr);
  // The save file turns into a folder under the running game: the write must fail.
  std::filesystem::remove(data / "items.dat");
  // The file has to be removed first, as a directory cannot be created over it. Both steps come
  // after opening, so that only the write at the end of the level meets the obstacle.
  std::filesystem::create_directory(data / "items.dat");
  const PlayOutcome outcome = RunActions(*level, {{0, 0}});
  // A failed save does not take the win away; the failure is carried separately in saveError.
  ASSERT_EQ(outcome.result, "won");
  ASSERT_TRUE(outcome.saveError.has_value());
  EXPECT_NE(outcome.saveError->find("not saved"), std::string::npos) << *outcome.saveError;
  const nlohmann::ordered_json report = BoardSnapshotJson(*level->session().board(), level->stage(), outcome);
  EXPECT_EQ(report["saved"], false);
  EXPECT_EQ(report["saveError"], *outcome.saveError);
}

}  // namespace
}  // namespace app
