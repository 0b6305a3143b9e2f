/*
 * Exercises the key-value store kept in a JSON file: values keep their kind across reopening,
 * changes reach the disk through Save or on close, and a damaged file is set aside instead of
 * being overwritten. The tests mostly write with one Preferences object, let it go out of scope
 * and read with a second one on the same path.
 */
#include "engine/storage/Preferences.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/StorageError.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace {

using engine::Preferences;
using testing_support::CountEntriesContaining;
using testing_support::TemporaryFolder;

TEST(PreferencesTest, ValuesSurviveReopeningWithTheirKinds) {
  TemporaryFolder folder;
  const auto file = folder / "preferences.json";
  {
    Preferences prefs(file);
    prefs.SetInt("string_life", 3);
    // A whole number stored as a float must come back as a float, so the file has to record the
    // kind; GetInt on this key falls back to its default below.
    prefs.SetFloat("string_timer", 600.0f);
    // 0.1 has no exact binary form, and the check after reopening uses plain equality, so the
    // stored text needs enough digits to restore the same float.
    prefs.SetFloat("fraction", 0.1f);
    prefs.SetString("string_exit_date_time", "2024-05-01T10:15:30.000+02:00");
    prefs.SetString("unicode", "体力");
    prefs.Save();
    EXPECT_FALSE(prefs.HasUnsavedChanges());
  }
  Preferences prefs(file);
  EXPECT_EQ(prefs.GetInt("string_life"), 3);
  EXPECT_EQ(prefs.GetFloat("string_timer"), 600.0f);
  EXPECT_EQ(prefs.GetFloat("fraction"), 0.1f);
  EXPECT_EQ(prefs.GetString("string_exit_date_time"), "2024-05-01T10:15:30.000+02:00");
  EXPECT_EQ(prefs.GetString("unicode"), "体力");
  // Each getter answers only for its own kind, like the phone's store.
  EXPECT_EQ(prefs.GetFloat("string_life", -1.0f), -1.0f);
  EXPECT_EQ(prefs.GetInt("string_timer", -1), -1);
  EXPECT_EQ(prefs.GetString("string_life", "none"), "none");
  EXPECT_EQ(prefs.GetInt("missing", 7), 7);
}

TEST(PreferencesTest, HasDeleteAndDeleteAllPersist) {
  TemporaryFolder folder;
  const auto file = folder / "preferences.json";
  {
    Preferences prefs(file);
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.DeleteKey("a");
    // Deleting a key that does not exist is accepted without an error.
    prefs.DeleteKey("never-there");
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_TRUE(prefs.HasKey("b"));
    prefs.Save();
  }
  {
    Preferences prefs(file);
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetInt("b"), 2);
    prefs.DeleteAll();
    prefs.Save();
  }
  Preferences prefs(file);
  EXPECT_FALSE(prefs.HasKey("b"));
}

TEST(PreferencesTest, UnsavedChangesAreWrittenOnClose) {
  TemporaryFolder folder;
  const auto file = folder / "preferences.json";
  { Preferences(file).SetInt("sound_on", 1); }
  // The temporary object above was destroyed at the end of its statement without a Save call, so
  // the value can only have been written on close.
  EXPECT_EQ(Preferences(file).GetInt("sound_on"), 1);
}

TEST(PreferencesTest, DamagedFileIsKeptAsideLoggedAndNeverSilentlyLost) {
  // Three kinds of damage: an object cut off before its closing brace, valid JSON that is not an
  // object, and bytes that are not JSON. The first still shows a readable string_life, but nothing
  // is salvaged from it.
  const std::string damagedTexts[] = {"{\"string_life\": 3", "[1,2]", "\x01\x02garbage"};
  for (const std::string& damaged : damagedTexts) {
    TemporaryFolder folder;
    const auto file = folder / "preferences.json";
    std::ofstream(file) << damaged;
    engine::log::Capture capture;
    Preferences prefs(file);
    EXPECT_FALSE(prefs.HasKey("string_life"));
    EXPECT_TRUE(capture.Contains("preferences.json")) << damaged;
    ASSERT_EQ(CountEntriesContaining(folder.Path(), ".damaged-"), 1) << damaged;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      if (entry.path().string().find(".damaged-") != std::string::npos) {
        EXPECT_EQ(engine::AtomicFile::ReadAll(entry.path()), damaged);
      }
    }
    // With the damaged file moved aside, the original path is free and the same object can save to
    // it normally.
    prefs.SetInt("string_life", 5);
    prefs.Save();
    EXPECT_EQ(Preferences(file).GetInt("string_life"), 5);
  }
}

TEST(PreferencesTest, SaveIntoUnusableFolderNamesIt) {
  TemporaryFolder folder;
  std::ofstream(folder / "file-in-the-way") << "x";
  const auto file = folder / "file-in-the-way" / "preferences.json";
  // Opening a path below a plain file does not throw; the error comes at Save.
  Preferences prefs(file);
  prefs.SetInt("a", 1);
  try {
    prefs.Save();
    FAIL() << "saved below a plain file";
  } catch (const engine::StorageError& error) {
    EXPECT_NE(std::string(error.what()).find("file-in-the-way"), std::string::npos) << error.what();
  }
  // A failed save leaves the changes marked as unsaved, so they are not taken for written.
  EXPECT_TRUE(prefs.HasUnsavedChanges());
  prefs.DeleteAll();
  // Closing writes unsaved changes, so the obstacle is removed before the destructor of prefs
  // might try this path again.
  std::filesystem::remove(folder / "file-in-the-way");
}

}  // namespace
