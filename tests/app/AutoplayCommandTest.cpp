/*
 * Runs the autoplay command inside the test process and checks its status, its report and its
 * error text. Each command line goes through the real parser first, then to RunAutoplayCommand
 * with string streams. The tests over all levels swap the resources root for a temporary folder
 * holding one good and one broken level, and restore it afterwards.
 */
#include "app/AutoplayCommand.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"
#include "engine/storage/DataFolder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

struct AutoplayRun {
  // Stays -1 when the arguments do not parse, so a later status check cannot mistake that for a
  // finished run.
  int status = -1;
  std::string out;
  std::string err;
};

// Puts "autoplay" in front of the arguments, parses them and runs the command. A parse error is
// recorded as a test failure, so the callers see only what the command itself returned. The
// program path handed over is the built vantaro, not the test binary now running.
AutoplayRun Autoplay(const std::vector<std::string>& args) {
  std::vector<std::string> line = {"autoplay"};
  line.insert(line.end(), args.begin(), args.end());
  auto parsed = ParseCommandLine(line);
  if (auto* error = std::get_if<CommandLineError>(&parsed)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  std::ostringstream out;
  std::ostringstream err;
  AutoplayRun run;
  run.status = RunAutoplayCommand(std::get<CommandLine>(parsed), fs::path(VANTARO_BINARY_DIR) / "app" / "vantaro",
                                  out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

TEST(AutoplayCommandTest, RefusesAnUnknownStrategyAndAMissingOrDoubleLevel) {
  // These lines all get through the parser; it is the command that refuses them, with status 2.
  // The second gives no level at all and the third gives two, and both get the same message.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--level", "1", "--strategy", "clever"}, "unknown strategy 'clever' (strategies: good, naive)"},
      {{"--runs", "2"}, "autoplay needs exactly one of --level N, --level all and --level-file PATH"},
      {{"--level", "1", "--level-file", "x.json"},
       "autoplay needs exactly one of --level N, --level all and --level-file PATH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const AutoplayRun run = Autoplay(c.args);
    EXPECT_EQ(run.status, 2);
    // The whole error text is compared, so an extra line or a missing newline fails too.
    EXPECT_EQ(run.err, std::string("vantaro autoplay: ") + c.message + "\n");
    EXPECT_TRUE(run.out.empty());
  }
}

// A resources folder whose levels are a playable one and a broken one, the rest of it
// the game's own.
class AutoplayAllLevelsTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = engine::DataFolder::MakeTemporary("vantaro-autoplay-test");
    const fs::path resources = engine::Resources::Root();
    for (const auto& entry : fs::directory_iterator(resources)) {
      // Links spare a copy of the game's resources. Levels must be left out: through a link to it,
      // the files written below would land in the game's own folder.
      if (entry.path().filename() != "Levels") fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
    }
    fs::create_directory(root_ / "Levels");
    fs::copy_file(fs::path(VANTARO_TEST_FIXTURES) / "levels" / "autoplay" / "colour_targets.json",
                  root_ / "Levels" / "1.json");
    // The JSON breaks off after its first value, so the file has a level's name but cannot be
    // parsed.
    std::ofstream(root_ / "Levels" / "2.json") << "{\"width\": 5";
    // The name is not a number, so a run over all levels has to pass over this file and not report
    // it as broken.
    std::ofstream(root_ / "Levels" / "notes.json") << "not a level";
    engine::Resources::SetRoot(root_.string());
    previousRoot_ = resources.string();
  }
  void TearDown() override {
    engine::Resources::SetRoot(previousRoot_);
    // Removing the tree deletes the links themselves and does not follow them, so the game's
    // resources stay.
    fs::remove_all(root_);
  }

  fs::path root_;
  std::string previousRoot_;
};

TEST_F(AutoplayAllLevelsTest, ReportsTheLevelThatFailsToLoadAndPlaysTheOthersInProcessAndInWorkers) {
  // The report must meet the same checks with one job and with two.
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(std::string("jobs ") + jobs);
    const AutoplayRun run = Autoplay({"--level", "all", "--runs", "2", "--jobs", jobs, "--json"});
    // One level that fails to load makes the whole command return 2, yet the report still carries
    // the results of the level that was played.
    EXPECT_EQ(run.status, 2) << run.err;
    const auto document = nlohmann::json::parse(run.out);
    ASSERT_EQ(document.at("levels").size(), 2u) << "notes.json is no level";
    const auto& played = document["levels"][0];
    EXPECT_EQ(played.at("level"), 1);
    EXPECT_EQ(played.at("runs"), 2);
    EXPECT_EQ(played.at("stars").size(), 4u);
    EXPECT_GT(played.at("simulatedSeconds").get<double>(), 0.0);
    const auto& broken = document["levels"][1];
    EXPECT_EQ(broken.at("level"), 2);
    EXPECT_EQ(broken.at("file"), (root_ / "Levels" / "2.json").string());
    EXPECT_TRUE(broken.at("loadFailed").get<bool>());
    EXPECT_FALSE(broken.at("error").get<std::string>().empty());
  }
}

TEST_F(AutoplayAllLevelsTest, TheTableNamesTheFailedFileAndTheReasonOnBothStreams) {
  const AutoplayRun run = Autoplay({"--level", "all", "--runs", "1", "--jobs", "1"});
  EXPECT_EQ(run.status, 2);
  const std::string file = (root_ / "Levels" / "2.json").string();
  EXPECT_NE(run.out.find("level 1: 1 runs, "), std::string::npos) << run.out;
  // The text is matched only up to the colon after the file name; the wording of the reason is
  // left open.
  EXPECT_NE(run.out.find("level 2 (" + file + "): "), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("vantaro autoplay: level 2 (" + file + "): "), std::string::npos) << run.err;
}

}  // namespace
}  // namespace app
