/*
 * Holds the preferences as one JSON object in memory, filled by Load in the constructor and
 * written back by Save. Setters and deletions change only that object and set dirty_, which tells
 * Save and the destructor whether there is anything to write. Getters go through Find and fall
 * back to the default when the key is missing or its value is of another kind. damagedFileUnkept_
 * links Load to Save: once set, it blocks writing for the life of the object.
 */
#include "engine/storage/Preferences.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DamagedFileKeeper.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/StorageError.h"

namespace engine {
namespace {

// The slot is built on first use and destroyed at normal program exit, when a store still open
// saves its changes.
std::unique_ptr<Preferences>& SharedSlot() {
  static std::unique_ptr<Preferences> shared;
  return shared;
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) { Load(); }

Preferences::~Preferences() {
  if (!dirty_) return;
  // An exception that leaves a destructor ends the program, so a failed save is logged here
  // instead.
  try {
    Save();
  } catch (const std::exception& error) {
    log::Error(std::string("Preferences: unsaved changes lost on close: ") + error.what());
  }
}

void Preferences::Load() {
  AtomicFile::RemoveLeftovers(file_);
  std::optional<std::string> text;
  try {
    text = AtomicFile::ReadAll(file_);
  } catch (const StorageError& error) {
    log::Error(std::string("Preferences: ") + error.what() + "; starting with defaults");
    // The file exists but its content is unknown, so Save must not replace it.
    damagedFileUnkept_ = true;
    return;
  }
  if (!text) return;
  nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
  if (!parsed.is_discarded() && parsed.is_object()) {
    // Single values are not checked here. One of an unsupported kind, such as an array, reads as
    // the default and is written back by the next Save.
    values_ = std::move(parsed);
    return;
  }
  std::string problem = parsed.is_discarded() ? "is not valid JSON" : "is not a JSON object";
  try {
    const std::filesystem::path kept = DamagedFileKeeper::KeepCopy(file_);
    log::Error("Preferences: file '" + file_.string() + "' " + problem + "; kept it as '" + kept.string() +
               "' and started with defaults");
  } catch (const StorageError& error) {
    damagedFileUnkept_ = true;
    log::Error("Preferences: file '" + file_.string() + "' " + problem + " and could not be kept aside (" +
               error.what() + "); it will not be overwritten");
  }
}

const nlohmann::json* Preferences::Find(std::string_view key) const {
  auto it = values_.find(key);
  // The pointer leads into values_, so use it at once and do not keep it across a change.
  return it == values_.end() ? nullptr : &*it;
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  const nlohmann::json* value = Find(key);
  if (value == nullptr || !value->is_number_integer()) return defaultValue;
  // The parser stores non-negative integers as unsigned and negative ones as signed, while SetInt
  // stores signed ones, so both forms need a range check before narrowing. For example, 3000000000
  // does not fit a 32-bit int and gives the default.
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    return number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(number)
                                                                                    : defaultValue;
  }
  const auto number = value->get<std::int64_t>();
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(number);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
  const nlohmann::json* value = Find(key);
  // A whole number in the file, such as 1, is an integer to the parser and gives the default; 1.0
  // is read.
  if (value == nullptr || !value->is_number_float()) return defaultValue;
  return static_cast<float>(value->get<double>());
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  const nlohmann::json* value = Find(key);
  if (value == nullptr || !value->is_string()) return std::string(defaultValue);
  return value->get<std::string>();
}

void Preferences::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  dirty_ = true;
}

void Preferences::SetFloat(std::string_view key, float value) {
  // Stored as a JSON floating-point number (always written with a fraction or exponent),
  // so it reads back as a float and never as an int.
  values_[std::string(key)] = static_cast<double>(value);
  dirty_ = true;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  dirty_ = true;
}

bool Preferences::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void Preferences::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Preferences::DeleteAll() {
  // An empty object, not a JSON null, keeps the file a JSON object that Load accepts.
  values_ = nlohmann::json::object();
  dirty_ = true;
}

void Preferences::Save() {
  if (!dirty_) return;
  // Checked after dirty_, so a store without changes can call Save here without an error.
  if (damagedFileUnkept_) {
    throw StorageError("refusing to overwrite a preference file that could not be read or kept aside", file_);
  }
  // A bare file name has an empty parent path, which EnsureWritableFolder would reject.
  if (file_.has_parent_path()) DataFolder::EnsureWritableFolder(file_.parent_path());
  // Replacement characters for invalid UTF-8 keep a stray byte in one value from making
  // every later save fail.
  AtomicFile::Replace(file_, values_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  // Cleared only once the write has succeeded, so after a failure a later Save or the destructor
  // tries again.
  dirty_ = false;
}

Preferences& Preferences::Shared() {
  std::unique_ptr<Preferences>& shared = SharedSlot();
  // If opening throws, the slot stays empty and the next call starts over.
  if (!shared) shared = std::make_unique<Preferences>(DataFolder::Ensure() / kFileName);
  return *shared;
}

// References obtained from Shared() dangle after this call; fetch the store again instead of
// keeping one.
void Preferences::CloseShared() { SharedSlot().reset(); }

}  // namespace engine
