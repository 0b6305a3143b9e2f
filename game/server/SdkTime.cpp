/*
 * Truncates the engine's wall clock to whole seconds or milliseconds since the epoch, so 1999 ms
 * reads as 1 second.
 */
#include "game/server/SdkTime.h"

#include <chrono>

#include "engine/core/WallClock.h"

namespace game {

std::int64_t SdkTime::GetCurTimeStamp() {
  return std::chrono::duration_cast<std::chrono::seconds>(engine::WallClock::Now().time_since_epoch()).count();
}

std::int64_t SdkTime::GetCurTimeStampMilli() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(engine::WallClock::Now().time_since_epoch()).count();
}

}  // namespace game
