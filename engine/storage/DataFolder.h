#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// The app's persistent data folder (saves, preferences, credentials, logs).
//
// Resolution order: the folder given with --data-dir (the app calls SetCommandLineFolder),
// then the environment variable VANTARO_DATA_DIR, then $XDG_DATA_HOME/vantaro (only
// when XDG_DATA_HOME is an absolute path, as the XDG rules require), then
// ~/.local/share/vantaro. Main thread only.
class DataFolder {
 public:
  DataFolder() = delete;

  static void SetCommandLineFolder(std::filesystem::path folder);
  static void ClearCommandLineFolder();

  // The folder the rules above choose; nothing is created. Throws StorageError when
  // no rule gives a folder (no home directory).
  [[nodiscard]] static std::filesystem::path Resolve();

  // Resolve, then create the folder (mode 0700, parents as needed) when missing and check
  // that it is a folder we can write into. Throws StorageError naming the folder.
  [[nodiscard]] static std::filesystem::path Ensure();

  // Creates `folder` when missing and checks that it is a writable folder. Throws
  // StorageError naming it.
  static void EnsureWritableFolder(const std::filesystem::path& folder, unsigned mode = 0700);

  // A new, empty folder of this user only (mode 0700) under the system's temporary
  // folder, named `prefix` + "-" + six random characters: a data folder for a run that
  // must never touch the player's own. The caller removes it. Throws StorageError.
  [[nodiscard]] static std::filesystem::path MakeTemporary(std::string_view prefix);
};

}  // namespace engine
