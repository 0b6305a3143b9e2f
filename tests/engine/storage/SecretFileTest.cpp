#include "engine/storage/SecretFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "tests/engine/storage/TemporaryFolder.h"

namespace {

using testing_support::TemporaryFolder;

TEST(SecretFileTest, ReadsTheKeyWithoutTheWhiteSpaceAnEditorLeavesAtItsEnd) {
  TemporaryFolder folder;
  const auto file = folder / "store.key";
  std::ofstream(file, std::ios::binary) << "  k3y with inner space \t\r\n\n";
  EXPECT_EQ(engine::ReadSecretFile(file), "  k3y with inner space") << "only the end is trimmed";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "\n";
  EXPECT_EQ(engine::ReadSecretFile(file), "") << "an empty key is the caller's to refuse";
}

// A missing file, a folder or a FIFO named as the key file gives nothing at once, never a
// reader waiting for ever on a FIFO nobody writes.
TEST(SecretFileTest, WhatIsNotARegularFileGivesNothing) {
  TemporaryFolder folder;
  const auto fifo = folder / "fifo.key";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& path : {folder / "absent.key", folder.Path(), fifo}) {
    EXPECT_FALSE(engine::ReadSecretFile(path).has_value()) << path;
  }
}

}  // namespace
