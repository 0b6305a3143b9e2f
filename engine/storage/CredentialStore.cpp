/*
 * Mirrors a small map of secrets in one JSON file. The constructor loads the file once; after
 * that, reads come from the map alone, while each change goes into the map first and then through
 * Persist, which rewrites the whole file. When Persist throws, the changing method puts the
 * earlier map back before passing the error on, so memory never shows a change that the caller was
 * told had failed.
 */
#include "engine/storage/CredentialStore.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DamagedFileKeeper.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/StorageError.h"

namespace engine {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// Narrows permissions that someone widened; never widens them.
void RestrictPermissions(const std::filesystem::path& path, mode_t allowed) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return;
  // With 0600 allowed, mode 0644 has the extra bits 0044 and is cut to 0600, while 0400 has none
  // and stays as it is.
  if ((info.st_mode & 0777 & ~allowed) == 0) return;
  if (::chmod(path.c_str(), info.st_mode & allowed) != 0) {
    throw StorageError("cannot restrict permissions of", path, errno);
  }
  log::Warning("CredentialStore: permissions of '" + path.string() + "' were too open and have been restricted");
}

}  // namespace

CredentialStore::CredentialStore(std::filesystem::path dataFolder)
    : folder_(std::move(dataFolder) / kFolderName), file_(folder_ / kFileName) {
  Load();
}

void CredentialStore::Load() {
  DataFolder::EnsureWritableFolder(folder_, kFolderMode);
  RestrictPermissions(folder_, kFolderMode);
  AtomicFile::RemoveLeftovers(file_);
  const std::optional<std::string> text = AtomicFile::ReadAll(file_);
  if (!text) return;
  RestrictPermissions(file_, kFileMode);
  // The `false` makes a syntax error come back as a discarded value instead of an exception, so
  // bad syntax and a wrong shape take the same path below.
  nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
  bool valid = !parsed.is_discarded() && parsed.is_object();
  if (valid) {
    for (auto& [key, value] : parsed.items()) {
      if (!value.is_string()) {
        valid = false;
        break;
      }
      secrets_[key] = value.get<std::string>();
    }
  }
  if (valid) return;
  // Entries ahead of the first non-string value are already in the map; dropping them means a
  // damaged file yields nothing rather than a part.
  secrets_.clear();
  // If the copy fails, the exception leaves the constructor, so no store exists that could
  // overwrite the damaged file.
  const std::filesystem::path kept = DamagedFileKeeper::KeepCopy(file_);
  log::Error("CredentialStore: file '" + file_.string() + "' could not be read; kept it as '" + kept.string() +
             "' and started empty");
}

std::optional<std::string> CredentialStore::Get(std::string_view key) const {
  auto it = secrets_.find(key);
  if (it == secrets_.end()) return std::nullopt;
  return it->second;
}

void CredentialStore::Set(std::string_view key, std::string_view secret) {
  auto previous = secrets_;
  secrets_[std::string(key)] = std::string(secret);
  try {
    Persist();
  } catch (...) {
    secrets_ = std::move(previous);
    throw;
  }
}

void CredentialStore::Delete(std::string_view key) {
  auto it = secrets_.find(key);
  // An unknown key returns before Persist, so it causes no write.
  if (it == secrets_.end()) return;
  auto previous = secrets_;
  secrets_.erase(it);
  try {
    Persist();
  } catch (...) {
    secrets_ = std::move(previous);
    throw;
  }
}

void CredentialStore::Clear() {
  auto previous = secrets_;
  secrets_.clear();
  try {
    Persist();
  } catch (...) {
    secrets_ = std::move(previous);
    throw;
  }
}

void CredentialStore::Persist() {
  DataFolder::EnsureWritableFolder(folder_, kFolderMode);
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [key, secret] : secrets_) document[key] = secret;
  AtomicFile::Replace(file_, document.dump(), kFileMode);
  // The umask can only narrow the mode, but a file system may ignore it; make sure.
  RestrictPermissions(file_, kFileMode);
}

}  // namespace engine
