#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Secrets (session tokens) kept apart from the preference store: one JSON object in
// "<data folder>/private/credentials.json", the folder owner-only (0700) and the file
// owner-only (0600), every change written at once by atomic replacement. Values are never
// logged. A file that cannot be parsed is copied aside and the store starts empty, so the
// player signs in again. Main thread only.
class CredentialStore {
 public:
  static constexpr std::string_view kFolderName = "private";
  static constexpr std::string_view kFileName = "credentials.json";

  // `dataFolder` is the app's data folder; the store lives in its "private" subfolder.
  explicit CredentialStore(std::filesystem::path dataFolder);
  CredentialStore(const CredentialStore&) = delete;
  CredentialStore& operator=(const CredentialStore&) = delete;

  [[nodiscard]] std::optional<std::string> Get(std::string_view key) const;
  // Set, Delete and Clear persist before they return; they throw StorageError.
  void Set(std::string_view key, std::string_view secret);
  void Delete(std::string_view key);
  void Clear();

  [[nodiscard]] const std::filesystem::path& FilePath() const noexcept { return file_; }

 private:
  void Load();
  void Persist();

  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::map<std::string, std::string, std::less<>> secrets_;
};

}  // namespace engine
