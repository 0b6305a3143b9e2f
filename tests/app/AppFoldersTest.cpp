/*
 * Checks which resources folder the app picks and what it does with the data folder it is given,
 * using a scratch tree rebuilt for each test. The choices live in state shared by the whole
 * process (an environment variable, the command line's data folder, the resources root), so the
 * fixture puts these back after each test.
 */
#include "app/AppFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/storage/DataFolder.h"

namespace {

namespace fs = std::filesystem;

class AppFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs going on at the same time apart. Tests within one process share
    // the path, which is why it is emptied first.
    root_ = fs::temp_directory_path() / ("vantaro-app-folders-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    ::unsetenv("VANTARO_RESOURCES_DIR");
    engine::DataFolder::ClearCommandLineFolder();
    engine::Resources::SetRoot(VANTARO_SOURCE_RESOURCES);
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(AppFoldersTest, ResourcesComeFromTheEnvironmentThenTheInstallThenTheSourceTree) {
  // The scratch tree holds no resources yet, so only the source tree is left. The steps below add
  // the stronger sources one at a time, each beating those before it.
  EXPECT_EQ(app::ResolveResourcesFolder(root_ / "bin" / "vantaro"), fs::path(VANTARO_SOURCE_RESOURCES));
  fs::create_directories(root_ / "resources" / "Levels");
  EXPECT_EQ(app::ResolveResourcesFolder(root_ / "bin" / "vantaro"), root_ / "resources");
  ::setenv("VANTARO_RESOURCES_DIR", "/opt/elsewhere", 1);
  EXPECT_EQ(app::ResolveResourcesFolder(root_ / "bin" / "vantaro"), fs::path("/opt/elsewhere"));
}

TEST_F(AppFoldersTest, DataDirGetsTheLogFile) {
  const auto data = root_ / "data";
  auto sink = app::ConfigureFolders(root_ / "bin" / "vantaro", data.string());
  ASSERT_NE(sink, nullptr);
  engine::log::Info("folders configured for the test");
  // The sink is let go before the file is read, so the check does not depend on when an open log
  // writes out its lines.
  sink.reset();
  std::ifstream log(data / engine::log::kLogFileName);
  std::string content((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(content.find("folders configured for the test"), std::string::npos);
}

TEST_F(AppFoldersTest, UnusableDataFolderIsRefusedByName) {
  // A plain file as the parent makes it impossible to create the "data" folder below it, whatever
  // rights the user running the test has.
  std::ofstream(root_ / "plain-file") << "not a folder";
  try {
    (void)app::ConfigureFolders(root_ / "bin" / "vantaro", (root_ / "plain-file" / "data").string());
    FAIL() << "an unusable data folder was accepted";
  } catch (const std::exception& error) {
    EXPECT_NE(std::string(error.what()).find("plain-file"), std::string::npos) << error.what();
  }
}

}  // namespace
