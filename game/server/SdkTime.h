#pragma once

#include <cstdint>

namespace game {

// Unix time (UTC) through the engine's wall clock, so tests can move it.
class SdkTime {
 public:
  [[nodiscard]] static std::int64_t GetCurTimeStamp();
  [[nodiscard]] static std::int64_t GetCurTimeStampMilli();
};

}  // namespace game
