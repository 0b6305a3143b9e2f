#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/StrictJson.h"
#include "game/server/LevelStatData.h"

namespace game {

// The server channel's cloud record: the player's whole progress as one JSON text whose
// members are the fields below, in this order.
struct GameCloudSaveData {
  std::int32_t version = 1;
  std::int64_t saved_at = 0;  // Unix seconds (UTC) when the snapshot was built
  std::int32_t coins = 0;
  std::int32_t opened_level = 0;
  std::int32_t single_breaker = 0;
  std::int32_t row_breaker = 0;
  std::int32_t column_breaker = 0;
  std::int32_t rainbow_breaker = 0;
  std::int32_t oven_breaker = 0;
  std::int32_t begin_five_moves = 0;
  std::int32_t begin_rainbow = 0;
  std::int32_t begin_bomb_breaker = 0;
  std::vector<LevelStatData> level_statistics;
  std::int32_t life = 0;
  float life_timer = 0.0f;     // seconds left until the next life
  std::string exit_date_time;  // LocalDateTimeText of the last life save
  bool sound_enabled = false;
  bool music_enabled = false;

  friend bool operator==(const GameCloudSaveData&, const GameCloudSaveData&) = default;
};

[[nodiscard]] engine::Json ToJson(const GameCloudSaveData& data);
// Reads by member name; a missing or null member keeps its default. Throws engine::JsonError
// for anything but an object or a member of the wrong kind or range.
void ReadData(const engine::Json& json, GameCloudSaveData& data);

[[nodiscard]] std::string SerializeCloudSave(const GameCloudSaveData& data);
// Nothing for an empty text or one that does not read as a record.
[[nodiscard]] std::optional<GameCloudSaveData> DeserializeCloudSave(std::string_view json);

}  // namespace game
