#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The key-value preference store: integers, floats and strings by key, persisted as one
// JSON object in a file replaced atomically on Save.
//
// The file is read once, in the constructor. A value is returned only by the getter of
// its own kind (an int key read with GetFloat gives the default), like the phone stores
// this replaces. A file that cannot be parsed is logged, copied aside as
// "<file>.damaged-<time>" and the store starts empty; if even the copy fails, Save refuses
// to overwrite the file. Changes live in memory until Save; the destructor saves what is
// left unsaved and logs a failure. Main thread only.
class Preferences {
 public:
  static constexpr std::string_view kFileName = "preferences.json";

  explicit Preferences(std::filesystem::path file);
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
  [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  [[nodiscard]] bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the store when it has unsaved changes. Throws StorageError.
  void Save();

  [[nodiscard]] const std::filesystem::path& FilePath() const noexcept { return file_; }
  [[nodiscard]] bool HasUnsavedChanges() const noexcept { return dirty_; }

  // The store of the data folder ("preferences.json"), opened on first use.
  [[nodiscard]] static Preferences& Shared();
  // Saves and closes the shared store; the next Shared() reopens it from the data folder.
  static void CloseShared();

 private:
  void Load();
  [[nodiscard]] const nlohmann::json* Find(std::string_view key) const;

  std::filesystem::path file_;
  nlohmann::json values_ = nlohmann::json::object();
  bool dirty_ = false;
  bool damagedFileUnkept_ = false;
};

}  // namespace engine
