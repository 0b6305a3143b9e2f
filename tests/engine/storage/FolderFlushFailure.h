#pragma once

#include <cerrno>

#include "engine/storage/AtomicFile.h"

namespace testing_support {

// While it lives, every folder flush of AtomicFile::Replace fails with EIO, as a failing
// disk reports it after the rename has already taken effect.
class FolderFlushFailure {
 public:
  FolderFlushFailure() : previous_(engine::AtomicFile::SetFolderFlush(&Fail)) {}
  ~FolderFlushFailure() { (void)engine::AtomicFile::SetFolderFlush(previous_); }
  FolderFlushFailure(const FolderFlushFailure&) = delete;
  FolderFlushFailure& operator=(const FolderFlushFailure&) = delete;

 private:
  static int Fail(int /*folderFd*/) {
    errno = EIO;
    return -1;
  }
  engine::AtomicFile::FolderFlush previous_;
};

}  // namespace testing_support
