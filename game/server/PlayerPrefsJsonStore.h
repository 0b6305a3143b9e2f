#pragma once

#include <string_view>

#include "engine/json/StrictJson.h"
#include "engine/storage/Preferences.h"

namespace game {

// Small records kept as compact JSON strings in the preference store. T provides
// `void ReadData(const engine::Json&, T&)` (throwing engine::JsonError) and
// `engine::Json ToJson(const T&)`, found by argument-dependent lookup.
class PlayerPrefsJsonStore {
 public:
  // A missing, empty or unreadable value gives a new default T.
  template <typename T>
  [[nodiscard]] static T Load(engine::Preferences& preferences, std::string_view key) {
    const std::string text = preferences.GetString(key);
    T data{};
    if (text.empty()) return data;
    try {
      ReadData(engine::ReadJson(text), data);
    } catch (const engine::JsonError&) {
      return T{};
    }
    return data;
  }

  // Writes the value and saves the store; throws engine::StorageError.
  template <typename T>
  static void Save(engine::Preferences& preferences, std::string_view key, const T& data) {
    preferences.SetString(key, engine::WriteCompact(ToJson(data)));
    preferences.Save();
  }

  template <typename T>
  [[nodiscard]] static T Load(std::string_view key) {
    return Load<T>(engine::Preferences::Shared(), key);
  }
  template <typename T>
  static void Save(std::string_view key, const T& data) {
    Save(engine::Preferences::Shared(), key, data);
  }
};

}  // namespace game
