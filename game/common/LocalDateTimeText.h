#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/WallClock.h"

namespace game {

// The text form of a life save's exit time. The same text travels in cloud saves to other
// devices, so it names one instant unambiguously whatever the time zone or daylight-saving
// rule of the reader: ISO 8601 local time with milliseconds and the UTC offset in force
// at that instant, "2024-05-01T12:00:00.000+02:00". Parse accepts exactly that form (or
// "Z" for a zero offset) and gives back the same instant.
class LocalDateTimeText {
 public:
  LocalDateTimeText() = delete;

  // Marks "no exit time": the smallest date-time, written without an offset so that it
  // can never be mistaken for (or parsed as) a real instant.
  static constexpr std::string_view kMissingExitTime = "0001-01-01T00:00:00";

  [[nodiscard]] static std::string Format(engine::WallClock::TimePoint instant);
  [[nodiscard]] static std::string Now();
  [[nodiscard]] static std::optional<engine::WallClock::TimePoint> Parse(std::string_view text);
};

}  // namespace game
