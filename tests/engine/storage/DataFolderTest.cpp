/*
 * Checks which folder is chosen for the program's data and what happens when it is created or
 * can't be used. Resolve picks the path from the command line, the environment and the home folder
 * in that order, and Ensure also makes sure that the folder exists and is usable. Both read
 * process-wide state, so the tests put the environment variables back through a scoped guard and
 * clear the command line folder themselves.
 */
#include "engine/storage/DataFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>

#include "engine/storage/StorageError.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace {

using engine::DataFolder;
using testing_support::TemporaryFolder;

// Sets or unsets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
 public:
  // The old value is copied before the change because setenv may invalidate the pointer that
  // getenv returned. A null value unsets the variable.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // Kept as a bare pointer, so the name must outlive the guard; the tests pass literals.
  const char* name_;
  // Empty means that the variable was not set, which the destructor restores differently from a
  // variable set to an empty string.
  std::optional<std::string> old_;
};

// One row of inputs and the path they must give. A null pointer means not given or unset, while ""
// means set but empty.
struct ResolutionCase {
  const char* name;
  const char* commandLine;
  const char* dataDir;
  const char* xdgDataHome;
  const char* home;
  const char* expected;
};

TEST(DataFolderTest, ResolvesInOrderCommandLineEnvironmentXdgHome) {
  const ResolutionCase cases[] = {
      {"command line wins", "/cli", "/env", "/xdg", "/home/p", "/cli"},
      {"VANTARO_DATA_DIR next", nullptr, "/env", "/xdg", "/home/p", "/env"},
      {"XDG_DATA_HOME next", nullptr, nullptr, "/xdg", "/home/p", "/xdg/vantaro"},
      {"empty variables are ignored", nullptr, "", "", "/home/p", "/home/p/.local/share/vantaro"},
      {"relative XDG_DATA_HOME is ignored", nullptr, nullptr, "rel", "/home/p", "/home/p/.local/share/vantaro"},
  };
  for (const auto& c : cases) {
    ScopedEnvironment dataDir("VANTARO_DATA_DIR", c.dataDir);
    ScopedEnvironment xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedEnvironment home("HOME", c.home);
    if (c.commandLine) DataFolder::SetCommandLineFolder(c.commandLine);
    EXPECT_EQ(DataFolder::Resolve(), std::filesystem::path(c.expected)) << c.name;
    // The command line folder outranks the other sources and is static, so leaving it set would
    // decide the following rows too.
    DataFolder::ClearCommandLineFolder();
  }
}

TEST(DataFolderTest, EnsureCreatesTheFolderOwnerOnly) {
  TemporaryFolder root;
  const auto wanted = root / "a" / "b" / "vantaro";
  ScopedEnvironment dataDir("VANTARO_DATA_DIR", wanted.c_str());
  EXPECT_EQ(DataFolder::Ensure(), wanted);
  struct stat info {};
  ASSERT_EQ(::stat(wanted.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The mask 077 covers the bits of group and others, none of which may be set.
  EXPECT_EQ(info.st_mode & 077, 0u);
  EXPECT_EQ(DataFolder::Ensure(), wanted) << "an existing folder is used as it is";
}

TEST(DataFolderTest, UnusableFolderGivesErrorNamingIt) {
  TemporaryFolder root;
  std::ofstream(root / "plain-file") << "not a folder";
  // The first path is itself a plain file, the second would have to be created below one.
  const std::filesystem::path cases[] = {root / "plain-file", root / "plain-file" / "vantaro"};
  for (const auto& folder : cases) {
    DataFolder::SetCommandLineFolder(folder);
    try {
      (void)DataFolder::Ensure();
      ADD_FAILURE() << "accepted " << folder;
    } catch (const engine::StorageError& error) {
      EXPECT_NE(std::string(error.what()).find(folder.string()), std::string::npos) << error.what();
    }
    DataFolder::ClearCommandLineFolder();
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "plain-file")) << "the file in the way stays untouched";
}

TEST(DataFolderTest, ReadOnlyFolderIsRefusedWhenPermissionsApply) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  TemporaryFolder root;
  // Mode 0500 lets the owner list and enter the folder but not create anything in it.
  const auto locked = root / "locked";
  std::filesystem::create_directory(locked);
  ::chmod(locked.c_str(), 0500);
  DataFolder::SetCommandLineFolder(locked);
  EXPECT_THROW((void)DataFolder::Ensure(), engine::StorageError);
  DataFolder::ClearCommandLineFolder();
  ::chmod(locked.c_str(), 0700);
}

}  // namespace
