#include "engine/storage/RegularFile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/storage/StorageError.h"

namespace engine {
namespace {

class ReadDescriptor {
 public:
  explicit ReadDescriptor(int fd) noexcept : fd_(fd) {}
  ~ReadDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadDescriptor(const ReadDescriptor&) = delete;
  ReadDescriptor& operator=(const ReadDescriptor&) = delete;
  [[nodiscard]] int Get() const noexcept { return fd_; }

 private:
  int fd_;
};

std::string TooLarge(std::size_t maxBytes) {
  return "refusing to read more than " + std::to_string(maxBytes) + " bytes from file";
}

}  // namespace

std::optional<std::string> RegularFile::Read(const std::filesystem::path& path, std::size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever. It
  // has no effect on reads of a regular file.
  ReadDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw StorageError("cannot open file", path, errno);
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) throw StorageError("cannot inspect file", path, errno);
  if (!S_ISREG(status.st_mode)) throw StorageError("refusing to read what is not a regular file", path);
  if (status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
    throw StorageError(TooLarge(maxBytes), path);
  }

  std::string content;
  content.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw StorageError("cannot read file", path, errno);
    }
    if (got == 0) break;
    // The file may grow while it is read; the cap holds for what is read, not for the size
    // seen at the start.
    if (content.size() + static_cast<std::size_t>(got) > maxBytes) throw StorageError(TooLarge(maxBytes), path);
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

}  // namespace engine
