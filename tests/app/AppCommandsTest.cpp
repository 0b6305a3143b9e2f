/*
 * Passes whole command lines to RunApp with string streams in place of the standard ones, then
 * checks the returned status, the printed text and, for a screenshot, the picture written to disk.
 */
#include "app/AppCommands.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace app {
namespace {

TEST(AppCommandsTest, AScreenshotPicturesTheBoardOfALevelFile) {
  const std::filesystem::path png = std::filesystem::temp_directory_path() / "vantaro-showcase-test.png";
  // A picture left by an earlier run would pass the signature check below, so it is removed before
  // the command runs.
  std::filesystem::remove(png);
  std::ostringstream out;
  std::ostringstream err;
  engine::log::Capture quiet;
  const int status = RunApp({"screenshot", "--level-file", std::string(VANTARO_TEST_FIXTURES) + "/levels/showcase.json",
                             "--size", "180x320", "--out", png.string(), "--json"},
                            out, err);
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_NE(out.str().find("\"scene\":\"Play\""), std::string::npos) << out.str();
  std::ifstream file(png, std::ios::binary);
  // The PNG signature is eight bytes long. If the file is missing or too short, some of these zero
  // bytes stay and the comparison fails.
  std::string signature(8, '\0');
  file.read(signature.data(), 8);
  EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
  std::filesystem::remove(png);
}

TEST(AppCommandsTest, LevelOptionsOfAScreenshotNeedALevel) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunApp({"screenshot", "--seed", "3", "--out", "x.png"}, out, err), 2);
  EXPECT_NE(err.str().find("--seed needs --level or --level-file"), std::string::npos) << err.str();
}

TEST(AppCommandsTest, PlayPrintsTheBoardOfAShippedLevel) {
  std::ostringstream out;
  std::ostringstream err;
  engine::log::Capture quiet;
  ASSERT_EQ(RunApp({"play", "--level", "3", "--json"}, out, err), 0) << err.str();
  // A search that may match only at position 0 is a prefix test: anything printed ahead of the
  // JSON fails it.
  EXPECT_EQ(out.str().rfind("{\"stage\":3,", 0), 0u) << out.str();
}

}  // namespace
}  // namespace app
