#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Reads a file that comes from outside the program (a level file, the save, the preference
// file, a tunables or other text resource) without trusting what stands at its path: only a
// regular file is read, and only up to a size cap. The path is opened without blocking and
// checked on the open descriptor, so a FIFO, a device such as /dev/zero or a folder in its
// place is refused at once instead of hanging the caller or filling memory.
class RegularFile {
 public:
  RegularFile() = delete;

  // Large enough for any file the game writes or ships; far below what would strain memory.
  static constexpr std::size_t kDefaultMaxBytes = std::size_t{16} * 1024 * 1024;

  // The whole content, or nothing when the path does not exist. Throws StorageError naming
  // the path when it is not a regular file, holds more than `maxBytes` bytes, or cannot be
  // opened or read.
  [[nodiscard]] static std::optional<std::string> Read(const std::filesystem::path& path,
                                                       std::size_t maxBytes = kDefaultMaxBytes);
};

}  // namespace engine
