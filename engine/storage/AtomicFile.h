#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace engine {

// Whole-file replacement that survives a crash or power loss at any moment: the target
// is always either its complete old content or its complete new content.
//
// Replace writes the content to "<target>.pending-<32 hex digits>" (created new with
// O_EXCL, so it never overwrites anything), flushes it to the device, closes it, renames
// it over the target in one step and flushes the folder so the rename itself is durable.
// The temporary file is deleted on every failure path. Each call uses a fresh name, so a
// temporary file left behind by a killed process never blocks a later replacement.
class AtomicFile {
 public:
  AtomicFile() = delete;

  static constexpr std::string_view kPendingMarker = ".pending-";

  // What a Replace that returned has achieved. Either way the target now holds the new
  // content, and callers must treat the replacement as done.
  enum class Replaced {
    Durable,
    // The folder could not be flushed after the rename (logged as a warning): the new
    // content is in place, but a power loss might still bring back the old one.
    DurabilityUnknown,
  };

  // Throws StorageError naming the path and the operating-system error when the target
  // still holds its old content (or does not exist yet); once the rename has happened it
  // no longer throws. `mode` is the permission of the new file (before the umask); the
  // target takes it on rename.
  static Replaced Replace(const std::filesystem::path& target, std::string_view content, mode_t mode = 0644);
  // As above, calling `onFlushed` once the temporary file is complete on the device and
  // closed, just before the rename. An exception from it aborts the replacement: it reaches
  // the caller, the target keeps its old content and the temporary file is deleted.
  static Replaced Replace(const std::filesystem::path& target, std::string_view content, mode_t mode,
                          const std::function<void()>& onFlushed);

  // The folder flush Replace calls after the rename: fsync(2) of an open folder, with the
  // errno convention. A seam so that tests can make the last step fail; returns the one
  // it replaces. Main thread only, and not while a Replace runs.
  using FolderFlush = int (*)(int folderFd);
  static FolderFlush SetFolderFlush(FolderFlush flush) noexcept;

  // The whole content of the file, or nothing when it does not exist. Throws
  // StorageError when it exists but cannot be read, is not a regular file or is larger
  // than RegularFile::kDefaultMaxBytes.
  [[nodiscard]] static std::optional<std::string> ReadAll(const std::filesystem::path& path);

  // Deletes temporary files of `target` left by an interrupted Replace. Only safe while
  // no other Replace of the same target is running (at start-up). Returns how many went.
  static int RemoveLeftovers(const std::filesystem::path& target) noexcept;

  // True for a name of the form "<target file name>.pending-<32 lowercase hex digits>".
  [[nodiscard]] static bool IsPendingNameOf(std::string_view fileName, std::string_view targetFileName) noexcept;
};

}  // namespace engine
