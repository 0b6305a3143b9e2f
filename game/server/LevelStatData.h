#pragma once

#include <cstdint>

#include "engine/json/StrictJson.h"

namespace game {

// One finished level in a cloud record.
struct LevelStatData {
  std::int32_t level = 0;
  std::int32_t score = 0;
  std::int32_t star = 0;

  friend bool operator==(const LevelStatData&, const LevelStatData&) = default;
};

[[nodiscard]] engine::Json ToJson(const LevelStatData& data);
void ReadData(const engine::Json& json, LevelStatData& data);

}  // namespace game
