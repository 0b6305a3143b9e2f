#include "engine/storage/RegularFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/StorageError.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace {

using engine::RegularFile;
using engine::StorageError;
using testing_support::TemporaryFolder;

TEST(RegularFileTest, ReadsAWholeRegularFileAndNothingForAMissingOne) {
  TemporaryFolder folder;
  const auto file = folder / "level.json";
  const std::string content("{\"width\": 3}\n\x00\xff", 15);
  std::ofstream(file, std::ios::binary) << content;
  EXPECT_EQ(RegularFile::Read(file), content);
  EXPECT_EQ(RegularFile::Read(file, content.size()), content) << "a file exactly at the cap is read";
  EXPECT_FALSE(RegularFile::Read(folder / "absent.json").has_value());
}

// What stands at the path is not a file that can be read whole: each is refused at once with
// the path named, never read until memory runs out or waited on for ever.
TEST(RegularFileTest, RefusesWhatIsNotASmallRegularFile) {
  TemporaryFolder folder;
  const auto fifo = folder / "items.dat";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto big = folder / "big.json";
  std::ofstream(big, std::ios::binary) << std::string(1025, ' ');
  struct Case {
    std::filesystem::path path;
    std::size_t cap;
    std::string reason;
  };
  for (const Case& c : {Case{fifo, RegularFile::kDefaultMaxBytes, "not a regular file"},
                        Case{"/dev/zero", RegularFile::kDefaultMaxBytes, "not a regular file"},
                        Case{folder.Path(), RegularFile::kDefaultMaxBytes, "not a regular file"},
                        Case{big, 1024, "more than 1024 bytes"}}) {
    SCOPED_TRACE(c.path.string());
    try {
      (void)RegularFile::Read(c.path, c.cap);
      ADD_FAILURE() << "read";
    } catch (const StorageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.path.string()), std::string::npos) << error.what();
    }
  }
  // The whole-file reader of the save and the preferences goes through the same checks.
  EXPECT_THROW((void)engine::AtomicFile::ReadAll(fifo), StorageError);
}

}  // namespace
