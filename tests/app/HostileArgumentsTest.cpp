// Arguments and files a hostile or careless caller may hand the command line: each run ends
// with a report naming what was wrong and a failure status, never an abort or a hang.
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/AppCommands.h"
#include "engine/core/Log.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace app {
namespace {

using testing_support::TemporaryFolder;

const std::string kNotUtf8 = "\xff\xfe";
// U+FFFD, shown for each byte that is not UTF-8.
const std::string kReplaced = "\xef\xbf\xbd";

struct AppRun {
  int status = -1;
  std::string out;
  std::string err;
};

AppRun RunQuietly(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  engine::log::Capture quiet;
  AppRun run;
  run.status = RunApp(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

TEST(HostileArgumentsTest, BytesThatAreNotUtf8GiveAReportNamingTheArgument) {
  TemporaryFolder folder;
  const std::string notAFolder = (folder / "plain-file").string();
  std::ofstream(notAFolder) << "x";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string mentions;
  };
  const std::vector<Case> cases = {
      {{"play", "--level-file", (folder / (kNotUtf8 + ".json")).string(), "--json"}, 2, ".json"},
      {{"play", "--level", "1", "--data-dir", notAFolder + "/" + kNotUtf8, "--json"}, 1, notAFolder},
      {{"play", "--level", "1", "--actions", kNotUtf8, "--json"}, 1, "--actions"},
      {{"play", "--level", "1", "--actions", kNotUtf8}, 1, "--actions"},
      {{"play", "--level", "1", "--set", kNotUtf8 + "=1", "--json"}, 1, "--set " + kReplaced},
      {{"play", "--level", "1", "--set", "scoreItem=" + kNotUtf8, "--json"}, 1, "--set scoreItem="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[3]);
    const AppRun run = RunQuietly(c.args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    const auto report = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << run.out;
    ASSERT_TRUE(report.contains("error")) << run.out;
    const std::string message = report["error"];
    EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
    EXPECT_NE(message.find(kReplaced), std::string::npos) << "the stray bytes are shown replaced: " << message;
  }

  // A picture written to such a path is reported with the path as it can be shown.
  const AppRun shot = RunQuietly({"screenshot", "--size", "64x64", "--frames", "0", "--out",
                               (folder / (kNotUtf8 + ".png")).string(), "--json"});
  ASSERT_EQ(shot.status, 0) << shot.err;
  const auto report = nlohmann::json::parse(shot.out);
  EXPECT_EQ(report["out"], (folder / (kReplaced + kReplaced + ".png")).string());
}

// A FIFO blocks a plain read until someone writes to it; the run must refuse it at once.
TEST(HostileArgumentsTest, AFifoAsTheLevelFileOrTheSaveIsRefused) {
  TemporaryFolder folder;
  const auto level = folder / "level.json";
  ASSERT_EQ(::mkfifo(level.c_str(), 0600), 0);
  const AppRun levelRun = RunQuietly({"play", "--level-file", level.string(), "--json"});
  EXPECT_EQ(levelRun.status, 2);
  EXPECT_NE(levelRun.out.find(level.string()), std::string::npos) << levelRun.out;
  EXPECT_NE(levelRun.out.find("not a regular file"), std::string::npos) << levelRun.out;

  const auto data = folder / "data";
  std::filesystem::create_directories(data);
  ASSERT_EQ(::mkfifo((data / "items.dat").c_str(), 0600), 0);
  const AppRun saveRun = RunQuietly({"play", "--level", "1", "--data-dir", data.string(), "--json"});
  EXPECT_EQ(saveRun.status, 1);
  EXPECT_NE(saveRun.out.find((data / "items.dat").string()), std::string::npos) << saveRun.out;
  EXPECT_TRUE(std::filesystem::is_fifo(data / "items.dat")) << "left as it is";
}

// Tunables that fit an int but overflow the score and the coins on the first win.
TEST(HostileArgumentsTest, TunablesBeyondTheirRangeAreRefused) {
  for (const std::string name : {"bonus1Star", "scoreItem", "finishedScoreItem"}) {
    const AppRun run = RunQuietly({"play", "--level", "1", "--set", name + "=2147483647", "--json"});
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_NE(run.out.find("--set " + name + "=2147483647"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("must be at most"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace app
