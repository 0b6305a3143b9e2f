/*
 * Picks the data folder and makes sure it can be used. Resolve goes through the sources in order
 * of precedence and only returns a path; Ensure hands that path to EnsureWritableFolder, which
 * creates what is missing and then checks the result. The mutex guards the command-line folder
 * alone. The environment is read again on each Resolve, so the answer can change between calls.
 */
#include "engine/storage/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "engine/storage/StorageError.h"

namespace engine {
namespace {

std::mutex folderMutex;
std::optional<std::filesystem::path> commandLineFolder;

std::optional<std::filesystem::path> FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset, so an empty HOME falls through to the password
  // entry.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

std::optional<std::filesystem::path> HomeFolder() {
  if (auto home = FromEnvironment("HOME")) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return std::filesystem::path(entry->pw_dir);
  }
  return std::nullopt;
}

// mkdir -p with the given mode for every folder it creates.
void CreateFolders(const std::filesystem::path& folder, mode_t mode) {
  std::filesystem::path built;
  // For "/a/b" the parts are "/", "a" and "b", so the calls are made for "/", "/a" and "/a/b".
  // Folders that exist already answer EEXIST and keep their mode.
  for (const auto& part : folder) {
    built /= part;
    if (::mkdir(built.c_str(), mode) != 0 && errno != EEXIST) {
      throw StorageError("cannot create data folder", folder, errno);
    }
  }
}

}  // namespace

void DataFolder::SetCommandLineFolder(std::filesystem::path folder) {
  std::lock_guard lock(folderMutex);
  commandLineFolder = std::move(folder);
}

void DataFolder::ClearCommandLineFolder() {
  std::lock_guard lock(folderMutex);
  commandLineFolder.reset();
}

std::filesystem::path DataFolder::Resolve() {
  {
    std::lock_guard lock(folderMutex);
    if (commandLineFolder) return *commandLineFolder;
  }
  if (auto folder = FromEnvironment("VANTARO_DATA_DIR")) return *folder;
  if (auto xdg = FromEnvironment("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "vantaro";
  if (auto home = HomeFolder()) return *home / ".local" / "share" / "vantaro";
  throw StorageError("no data folder: set --data-dir or VANTARO_DATA_DIR, no home folder found for",
                     std::filesystem::path("~"));
}

std::filesystem::path DataFolder::Ensure() {
  std::filesystem::path folder = Resolve();
  EnsureWritableFolder(folder);
  return folder;
}

void DataFolder::EnsureWritableFolder(const std::filesystem::path& folder, unsigned mode) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    // Only a missing folder is worth creating; other errors, such as a denied search in a parent,
    // are reported as they are.
    if (errno != ENOENT) throw StorageError("cannot use data folder", folder, errno);
    CreateFolders(folder, static_cast<mode_t>(mode));
    if (::stat(folder.c_str(), &info) != 0) throw StorageError("cannot use data folder", folder, errno);
  }
  // This also catches a plain file at the path, which mkdir reports as EEXIST just like a folder.
  if (!S_ISDIR(info.st_mode)) throw StorageError("data folder is not a folder", folder, ENOTDIR);
  // Creating a file in a folder takes both write and search permission, so both are asked for.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) throw StorageError("data folder is not writable", folder, errno);
}

std::filesystem::path DataFolder::MakeTemporary(std::string_view prefix) {
  // mkdtemp replaces the six X characters in place, so the pattern must be a writable string;
  // afterwards it holds the real name.
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw StorageError("cannot create a temporary data folder", pattern, errno);
  }
  return pattern;
}

}  // namespace engine
