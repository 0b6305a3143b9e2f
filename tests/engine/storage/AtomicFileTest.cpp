/*
 * Exercises whole-file replacement: content goes to a temporary file with a ".pending-" name
 * beside the target and is then renamed over it, so a reader sees the old or the new content and
 * no mixture. The tests look at the target and count pending entries after success, after a
 * throwing hook, after failures of the rename and of the folder flush, and after a writer process
 * is killed. They also cover the clean-up of files that such a killed writer leaves behind.
 */
#include "engine/storage/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "engine/core/Random.h"
#include "engine/storage/StorageError.h"
#include "tests/engine/storage/FolderFlushFailure.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace {

using engine::AtomicFile;
using engine::StorageError;
using testing_support::CountEntriesContaining;
using testing_support::TemporaryFolder;

TEST(AtomicFileTest, CreatesThenReplacesWholeContentAndLeavesNoTemporaryFile) {
  TemporaryFolder folder;
  const auto target = folder / "state.bin";
  // A missing file gives an empty optional, which differs from the empty string that an existing
  // empty file gives further down.
  EXPECT_FALSE(AtomicFile::ReadAll(target).has_value());

  // The length is passed explicitly because the content starts with a zero byte, at which a plain
  // C string would end: three escaped bytes, a space and five letters make 9.
  const std::string binary("\x00\x01\xff first", 9);
  AtomicFile::Replace(target, binary);
  EXPECT_EQ(AtomicFile::ReadAll(target), binary);

  AtomicFile::Replace(target, "second, shorter");
  EXPECT_EQ(AtomicFile::ReadAll(target), "second, shorter");
  AtomicFile::Replace(target, "");
  EXPECT_EQ(AtomicFile::ReadAll(target), "");
  EXPECT_EQ(CountEntriesContaining(folder.Path(), ".pending-"), 0);
}

TEST(AtomicFileTest, FlushedHookRunsBetweenTheCompleteTemporaryFileAndTheRename) {
  TemporaryFolder folder;
  const auto target = folder / "ledger.json";
  AtomicFile::Replace(target, "old");
  int calls = 0;
  // The hook runs when the new content is complete but not yet visible, so the target still reads
  // "old" and exactly one pending file exists.
  AtomicFile::Replace(target, "new", 0644, [&] {
    ++calls;
    EXPECT_EQ(AtomicFile::ReadAll(target), "old");
    EXPECT_EQ(CountEntriesContaining(folder.Path(), ".pending-"), 1);
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(AtomicFile::ReadAll(target), "new");

  // An exception from the hook passes through to the caller, and the rename is skipped while the
  // temporary file is still removed.
  EXPECT_THROW(AtomicFile::Replace(target, "never", 0644, [] { throw std::runtime_error("died"); }),
               std::runtime_error);
  EXPECT_EQ(AtomicFile::ReadAll(target), "new");
  EXPECT_EQ(CountEntriesContaining(folder.Path(), ".pending-"), 0);
}

TEST(AtomicFileTest, FolderFlushFailureAfterRenameReportsReplacedWithDurabilityUnknown) {
  TemporaryFolder folder;
  const auto target = folder / "state.bin";
  EXPECT_EQ(AtomicFile::Replace(target, "old"), AtomicFile::Replaced::Durable);
  {
    testing_support::FolderFlushFailure failure;
    // Starts as the opposite of the expected result, so the check below can't pass unless Replace
    // really returned the other value.
    AtomicFile::Replaced outcome = AtomicFile::Replaced::Durable;
    EXPECT_NO_THROW(outcome = AtomicFile::Replace(target, "new"));
    EXPECT_EQ(outcome, AtomicFile::Replaced::DurabilityUnknown);
    EXPECT_EQ(AtomicFile::ReadAll(target), "new");
  }
  EXPECT_EQ(CountEntriesContaining(folder.Path(), ".pending-"), 0);
  EXPECT_EQ(AtomicFile::Replace(target, "newer"), AtomicFile::Replaced::Durable) << "the seam was restored";
}

TEST(AtomicFileTest, FailedReplaceKeepsTargetFolderCleanAndNamesThePath) {
  TemporaryFolder folder;
  // A non-empty folder at the target path makes the final rename fail after the
  // temporary file was fully written: the temporary file must still go away.
  const auto target = folder / "blocked";
  std::filesystem::create_directories(target / "inside");
  try {
    AtomicFile::Replace(target, "content");
    FAIL() << "replace over a folder succeeded";
  } catch (const StorageError& error) {
    EXPECT_NE(std::string(error.what()).find(target.string()), std::string::npos) << error.what();
    EXPECT_NE(error.OsError(), 0);
  }
  EXPECT_EQ(CountEntriesContaining(folder.Path(), ".pending-"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
}

TEST(AtomicFileTest, MissingFolderGivesErrorNamingTheFile) {
  TemporaryFolder folder;
  const auto target = folder / "no-such-folder" / "file.txt";
  try {
    AtomicFile::Replace(target, "x");
    FAIL() << "replace into a missing folder succeeded";
  } catch (const StorageError& error) {
    // The error names the pending file, not the bare target, because creating that file is the
    // step that fails when the folder is missing.
    EXPECT_NE(std::string(error.what()).find("no-such-folder/file.txt.pending-"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("No such file"), std::string::npos) << error.what();
  }
}

TEST(AtomicFileTest, RecognisesAndRemovesOnlyItsOwnLeftovers) {
  TemporaryFolder folder;
  const auto target = folder / "items.dat";
  const std::string hex(32, 'a');
  // A leftover is recognised by the exact target name, ".pending-" and 32 lowercase hex digits; 31
  // digits, capitals, another target's name or a damaged copy do not count.
  const std::vector<std::pair<std::string, bool>> names = {
      {"items.dat.pending-" + hex, true},
      {"items.dat.pending-" + std::string(31, 'a'), false},
      {"items.dat.pending-" + std::string(32, 'A'), false},
      {"other.dat.pending-" + hex, false},
      {"items.dat.damaged-20240101T000000000Z", false},
  };
  for (const auto& [name, own] : names) {
    EXPECT_EQ(AtomicFile::IsPendingNameOf(name, "items.dat"), own) << name;
    std::ofstream(folder / name) << "leftover";
  }
  // The result is the number of files removed: one of the five created above.
  EXPECT_EQ(AtomicFile::RemoveLeftovers(target), 1);
  EXPECT_FALSE(std::filesystem::exists(folder / ("items.dat.pending-" + hex)));
  EXPECT_TRUE(std::filesystem::exists(folder / ("other.dat.pending-" + hex)));
}

// The content a writer produces for a given version: recognisable as whole only when
// every byte of it is present.
std::string VersionContent(int version) {
  std::string body = "BEGIN " + std::to_string(version) + "\n";
  // Length and fill letter both change with the version, so a mix of two neighbouring versions
  // can't pass as whole. Version 8, for example, has 20000 + 1 * 3000 = 23000 times the letter
  // 'i'.
  body += std::string(static_cast<std::size_t>(20000 + version % 7 * 3000), static_cast<char>('a' + version % 26));
  body += "\nEND " + std::to_string(version) + "\n";
  return body;
}

// Reads the number from the first line, rebuilds the full content for it and compares every byte.
// Returns the version on a match and -1 for empty, cut or mixed content.
int WholeVersion(const std::string& content) {
  const auto space = content.find(' ');
  const auto newline = content.find('\n');
  if (content.rfind("BEGIN ", 0) != 0 || newline == std::string::npos) return -1;
  const int version = std::stoi(content.substr(space + 1, newline - space - 1));
  return content == VersionContent(version) ? version : -1;
}

TEST(AtomicFileTest, TargetIsAlwaysWholeWhenTheWriterIsKilledAtRandomMoments) {
  TemporaryFolder folder;
  const auto target = folder / "state.txt";
  AtomicFile::Replace(target, VersionContent(0));
  // A fixed seed repeats the same sequence of delays on every run, though the exact point of each
  // kill still depends on scheduling.
  engine::Random::Seed(20240501);

  int lastVersion = 0;
  for (int round = 0; round < 60; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The loop has no end, so the child never returns into the test framework and runs until it
      // is killed. It starts one above the last version seen, so versions rise across rounds.
      for (int version = lastVersion + 1;; ++version) AtomicFile::Replace(target, VersionContent(version));
    }
    ::usleep(static_cast<useconds_t>(engine::Random::Range(0, 15000)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own in round " << round;

    // The version may equal lastVersion when the kill came before the first rename. Torn or
    // missing content gives -1, which is below every lastVersion and so fails the same check.
    const int version = WholeVersion(AtomicFile::ReadAll(target).value_or(""));
    ASSERT_GE(version, lastVersion) << "round " << round << ": target torn or older than before";
    lastVersion = version;
  }
  // Whatever the kills left behind, a later replacement works and is whole.
  AtomicFile::Replace(target, VersionContent(lastVersion + 1));
  EXPECT_EQ(WholeVersion(*AtomicFile::ReadAll(target)), lastVersion + 1);
  // A killed writer can't remove its own temporary file, so leftovers are expected here and are
  // cleared explicitly before the count.
  AtomicFile::RemoveLeftovers(target);
  EXPECT_EQ(CountEntriesContaining(folder.Path(), ".pending-"), 0);
}

}  // namespace
