#pragma once

#include <filesystem>

namespace engine {

// Keeps a file that could not be read beside itself, so that whatever replaces it next
// never destroys the only copy of the player's data.
class DamagedFileKeeper {
 public:
  DamagedFileKeeper() = delete;

  // Copies `path` to "<path>.damaged-<UTC time as YYYYMMDDTHHMMSSmmmZ>" (with "-2", "-3"...
  // appended if that name is taken) by atomic replacement and returns the new path. The
  // original stays where it is. Throws StorageError when the copy cannot be made.
  static std::filesystem::path KeepCopy(const std::filesystem::path& path);
};

}  // namespace engine
