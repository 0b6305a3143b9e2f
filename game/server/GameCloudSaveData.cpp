/*
 * Converts a save record to compact JSON text and back. Writing goes from SerializeCloudSave
 * through ToJson; reading goes from DeserializeCloudSave through ReadData, which uses one small
 * reader per value type. A missing or null member keeps the field's present value, while a wrong
 * type or an integer out of range throws and makes DeserializeCloudSave reject the whole record.
 */
#include "game/server/GameCloudSaveData.h"

#include <limits>

namespace game {
namespace {

// Accepts integers that fit the field and leaves the field alone if it throws. For a 32-bit field
// 2147483647 passes and 2147483648 throws; a fractional number such as 1.5 throws too.
template <typename Int>
void ReadInt(const engine::Json& object, const char* key, Int& field) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return;
  if (!found->is_number_integer()) throw engine::JsonError("MEMBER_TYPE", key);
  // Unsigned values are compared in 64 unsigned bits, because one above the signed 64-bit maximum
  // would turn negative if read as signed and could slip past the range check.
  if (found->is_number_unsigned()) {
    if (found->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
      throw engine::JsonError("MEMBER_TYPE", key);
    }
    field = static_cast<Int>(found->get<std::uint64_t>());
    return;
  }
  const auto value = found->get<std::int64_t>();
  if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) {
    throw engine::JsonError("MEMBER_TYPE", key);
  }
  field = static_cast<Int>(value);
}

// Whole numbers are accepted as well, so a timer written as 0 is read like 0.0.
void ReadFloat(const engine::Json& object, const char* key, float& field) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return;
  if (!found->is_number()) throw engine::JsonError("MEMBER_TYPE", key);
  field = found->get<float>();
}

void ReadBool(const engine::Json& object, const char* key, bool& field) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return;
  if (!found->is_boolean()) throw engine::JsonError("MEMBER_TYPE", key);
  field = found->get<bool>();
}

void ReadText(const engine::Json& object, const char* key, std::string& field) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return;
  if (!found->is_string()) throw engine::JsonError("MEMBER_TYPE", key);
  field = found->get<std::string>();
}

// Rejects arrays, texts and null before the readers look up members by key.
void RequireObject(const engine::Json& json) {
  if (!json.is_object()) throw engine::JsonError("OBJECT_REQUIRED", "cloud record");
}

}  // namespace

engine::Json ToJson(const LevelStatData& data) {
  return {{"level", data.level}, {"score", data.score}, {"star", data.star}};
}

void ReadData(const engine::Json& json, LevelStatData& data) {
  RequireObject(json);
  ReadInt(json, "level", data.level);
  ReadInt(json, "score", data.score);
  ReadInt(json, "star", data.star);
}

// The keys must match those in ReadData. A key changed on one side only raises no error: the
// reader takes the member as missing and the field keeps its default.
engine::Json ToJson(const GameCloudSaveData& data) {
  engine::Json levels = engine::Json::array();
  for (const LevelStatData& level : data.level_statistics) levels.push_back(ToJson(level));
  return {{"version", data.version},
          {"saved_at", data.saved_at},
          {"coins", data.coins},
          {"opened_level", data.opened_level},
          {"single_breaker", data.single_breaker},
          {"row_breaker", data.row_breaker},
          {"column_breaker", data.column_breaker},
          {"rainbow_breaker", data.rainbow_breaker},
          {"oven_breaker", data.oven_breaker},
          {"begin_five_moves", data.begin_five_moves},
          {"begin_rainbow", data.begin_rainbow},
          {"begin_bomb_breaker", data.begin_bomb_breaker},
          {"level_statistics", std::move(levels)},
          {"life", data.life},
          {"life_timer", data.life_timer},
          {"exit_date_time", data.exit_date_time},
          {"sound_enabled", data.sound_enabled},
          {"music_enabled", data.music_enabled}};
}

// A throw can leave data partly filled, so callers should pass an object they can discard, as
// DeserializeCloudSave does.
void ReadData(const engine::Json& json, GameCloudSaveData& data) {
  RequireObject(json);
  ReadInt(json, "version", data.version);
  ReadInt(json, "saved_at", data.saved_at);
  ReadInt(json, "coins", data.coins);
  ReadInt(json, "opened_level", data.opened_level);
  ReadInt(json, "single_breaker", data.single_breaker);
  ReadInt(json, "row_breaker", data.row_breaker);
  ReadInt(json, "column_breaker", data.column_breaker);
  ReadInt(json, "rainbow_breaker", data.rainbow_breaker);
  ReadInt(json, "oven_breaker", data.oven_breaker);
  ReadInt(json, "begin_five_moves", data.begin_five_moves);
  ReadInt(json, "begin_rainbow", data.begin_rainbow);
  ReadInt(json, "begin_bomb_breaker", data.begin_bomb_breaker);
  if (auto levels = json.find("level_statistics"); levels != json.end() && !levels->is_null()) {
    if (!levels->is_array()) throw engine::JsonError("MEMBER_TYPE", "level_statistics");
    // A list in the JSON replaces the present entries, whereas a missing or null one leaves them
    // in place.
    data.level_statistics.clear();
    for (const engine::Json& entry : *levels) {
      LevelStatData level;
      // One malformed entry, even a null, throws and so fails the whole record. Repeated levels
      // are kept as they are; the merge later joins them.
      ReadData(entry, level);
      data.level_statistics.push_back(level);
    }
  }
  ReadInt(json, "life", data.life);
  ReadFloat(json, "life_timer", data.life_timer);
  ReadText(json, "exit_date_time", data.exit_date_time);
  ReadBool(json, "sound_enabled", data.sound_enabled);
  ReadBool(json, "music_enabled", data.music_enabled);
}

std::string SerializeCloudSave(const GameCloudSaveData& data) { return engine::WriteCompact(ToJson(data)); }

// Empty text, and JSON whose reading throws JsonError, give an empty result, never a half-read
// record. Other exceptions pass through to the caller.
std::optional<GameCloudSaveData> DeserializeCloudSave(std::string_view json) {
  if (json.empty()) return std::nullopt;
  try {
    GameCloudSaveData data;
    ReadData(engine::ReadJson(json), data);
    return data;
  } catch (const engine::JsonError&) {
    return std::nullopt;
  }
}

}  // namespace game
