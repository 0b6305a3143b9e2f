/*
 * Checks that secrets survive reopening, live in a file of their own below a "private" folder, and
 * stay readable by the owner alone. Stores are closed and opened again on the same temporary
 * folder, and the tests then inspect permission bits, the preferences file and the log for
 * anything that leaked.
 */
#include "engine/storage/CredentialStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Preferences.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace {

using engine::CredentialStore;
using testing_support::CountEntriesContaining;
using testing_support::TemporaryFolder;

// The mask 0777 drops the file type bits from st_mode, leaving the permissions alone for
// comparison.
unsigned PermissionBits(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

TEST(CredentialStoreTest, SecretsPersistOwnerOnlyAndApartFromPreferences) {
  TemporaryFolder folder;
  {
    engine::Preferences prefs(folder / "preferences.json");
    prefs.SetInt("auth_user_id", 42);
    prefs.Save();
    CredentialStore store(folder.Path());
    store.Set("session_token", "s3cr3t-token");
    store.Set("refresh", "other");
    store.Delete("refresh");
  }
  // Both earlier objects are gone by now, so this store can answer from the file alone.
  CredentialStore store(folder.Path());
  EXPECT_EQ(store.Get("session_token"), "s3cr3t-token");
  EXPECT_FALSE(store.Get("refresh").has_value());
  EXPECT_EQ(PermissionBits(store.FilePath()), 0600u);
  EXPECT_EQ(PermissionBits(store.FilePath().parent_path()), 0700u);
  EXPECT_EQ(engine::AtomicFile::ReadAll(folder / "preferences.json")->find("s3cr3t"), std::string::npos);

  store.Clear();
  EXPECT_FALSE(CredentialStore(folder.Path()).Get("session_token").has_value());
}

TEST(CredentialStoreTest, WidenedPermissionsAreNarrowedOnLoad) {
  TemporaryFolder folder;
  { CredentialStore(folder.Path()).Set("token", "t"); }
  // File and folder are opened up to other users by hand; opening the next store has to narrow
  // both again and still read the token.
  const auto file = folder / "private" / "credentials.json";
  ::chmod(file.c_str(), 0644);
  ::chmod(file.parent_path().c_str(), 0755);
  CredentialStore store(folder.Path());
  EXPECT_EQ(store.Get("token"), "t");
  EXPECT_EQ(PermissionBits(file), 0600u);
  EXPECT_EQ(PermissionBits(file.parent_path()), 0700u);
}

TEST(CredentialStoreTest, DamagedFileIsKeptAsideWithoutLoggingItsContent) {
  TemporaryFolder folder;
  std::filesystem::create_directories(folder / "private");
  // This is valid JSON, but one value is a number where a string is needed. The whole file then
  // counts as damaged, so even the well-formed "leak" entry is not loaded.
  std::ofstream(folder / "private" / "credentials.json") << "{\"token\": 12, \"leak\": \"hidden-value\"}";
  engine::log::Capture capture;
  CredentialStore store(folder.Path());
  EXPECT_FALSE(store.Get("leak").has_value());
  EXPECT_EQ(CountEntriesContaining(folder / "private", ".damaged-"), 1);
  EXPECT_TRUE(capture.Contains("credentials.json"));
  EXPECT_FALSE(capture.Contains("hidden-value"));
}

}  // namespace
