#include "engine/storage/AtomicFile.h"

#include "engine/core/CrashPoints.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "engine/core/Log.h"
#include "engine/crypto/Guid.h"
#include "engine/storage/RegularFile.h"
#include "engine/storage/StorageError.h"

namespace engine {
namespace {

// Closes on scope exit unless released; a close error on the success path is checked
// separately because it can be the first report of a failed write-back.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  [[nodiscard]] int Get() const noexcept { return fd_; }
  [[nodiscard]] int Release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Deletes the temporary file unless the rename has consumed it.
class PendingFileGuard {
 public:
  explicit PendingFileGuard(std::filesystem::path path) : path_(std::move(path)) {}
  ~PendingFileGuard() {
    if (armed_) ::unlink(path_.c_str());
  }
  PendingFileGuard(const PendingFileGuard&) = delete;
  PendingFileGuard& operator=(const PendingFileGuard&) = delete;
  void Disarm() noexcept { armed_ = false; }

 private:
  std::filesystem::path path_;
  bool armed_ = true;
};

void WriteAll(int fd, std::string_view content, const std::filesystem::path& path) {
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw StorageError("cannot write temporary file", path, errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

AtomicFile::FolderFlush folderFlush = &::fsync;

// The rename has happened; what is left is making it survive a power loss. A failure
// here is reported, not thrown: the new content is already what every reader sees.
AtomicFile::Replaced SyncFolder(const std::filesystem::path& folder, const std::filesystem::path& target) {
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const char* failed = nullptr;
  if (dir.Get() < 0) {
    failed = "cannot open its folder to flush it";
  } else if (folderFlush(dir.Get()) != 0 && errno != EINVAL) {
    // EINVAL: the file system does not support flushing folders; the rename is then as
    // durable as that file system makes it.
    failed = "cannot flush its folder";
  }
  if (failed == nullptr) return AtomicFile::Replaced::Durable;
  const StorageError error(failed, folder, errno);
  log::Warning("Replaced '" + target.string() + "' but " + error.what() +
               "; the new content is in place, its survival of a power loss is not guaranteed");
  return AtomicFile::Replaced::DurabilityUnknown;
}

bool IsLowerHex(std::string_view text) noexcept {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

AtomicFile::FolderFlush AtomicFile::SetFolderFlush(FolderFlush flush) noexcept {
  const FolderFlush previous = folderFlush;
  folderFlush = flush != nullptr ? flush : &::fsync;
  return previous;
}

AtomicFile::Replaced AtomicFile::Replace(const std::filesystem::path& target, std::string_view content, mode_t mode) {
  return Replace(target, content, mode, {});
}

AtomicFile::Replaced AtomicFile::Replace(const std::filesystem::path& target, std::string_view content, mode_t mode,
                                         const std::function<void()>& onFlushed) {
  if (target.filename().empty()) throw StorageError("cannot replace a path without a file name", target);
  std::filesystem::path pending = target;
  pending += std::string(kPendingMarker) + NewGuidHex();
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");

  FileDescriptor file(::open(pending.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (file.Get() < 0) throw StorageError("cannot create temporary file", pending, errno);
  PendingFileGuard guard(pending);

  WriteAll(file.Get(), content, pending);
  if (::fsync(file.Get()) != 0) throw StorageError("cannot flush temporary file", pending, errno);
  if (::close(file.Release()) != 0) throw StorageError("cannot close temporary file", pending, errno);
  if (onFlushed) onFlushed();

  // A kill here leaves the old file whole and a pending leftover beside it.
  if (CrashPointsWatched()) CrashPoint("before-replace:" + target.filename().string());
  // rename(2) replaces an existing target atomically and simply moves the file when
  // there is none, so both cases of the contract are one call.
  if (::rename(pending.c_str(), target.c_str()) != 0) {
    throw StorageError("cannot replace file", target, errno);
  }
  guard.Disarm();
  if (CrashPointsWatched()) CrashPoint("after-replace:" + target.filename().string());
  return SyncFolder(folder, target);
}

std::optional<std::string> AtomicFile::ReadAll(const std::filesystem::path& path) { return RegularFile::Read(path); }

bool AtomicFile::IsPendingNameOf(std::string_view fileName, std::string_view targetFileName) noexcept {
  if (fileName.size() != targetFileName.size() + kPendingMarker.size() + 32) return false;
  if (fileName.substr(0, targetFileName.size()) != targetFileName) return false;
  if (fileName.substr(targetFileName.size(), kPendingMarker.size()) != kPendingMarker) return false;
  return IsLowerHex(fileName.substr(targetFileName.size() + kPendingMarker.size()));
}

int AtomicFile::RemoveLeftovers(const std::filesystem::path& target) noexcept {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const std::string targetName = target.filename().string();
  int removed = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (IsPendingNameOf(it->path().filename().string(), targetName) && ::unlink(it->path().c_str()) == 0) {
      ++removed;
    }
  }
  return removed;
}

}  // namespace engine
