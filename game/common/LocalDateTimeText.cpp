/*
 * Turns an instant into fixed-width local time text with its UTC offset, and reads such text back.
 * Format splits the instant into whole seconds and milliseconds and asks the system for the local
 * offset; Parse checks each position, then the ranges, and subtracts the offset to return to UTC.
 */
#include "game/common/LocalDateTimeText.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace game {
namespace {

using namespace std::chrono;

// Takes exactly `count` ASCII digits, with no sign or blank; on failure `value` may hold a partial
// number.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

bool Expect(std::string_view text, std::size_t at, char wanted) { return at < text.size() && text[at] == wanted; }

}  // namespace

std::string LocalDateTimeText::Format(engine::WallClock::TimePoint instant) {
  const auto millis = floor<milliseconds>(instant.time_since_epoch()).count();
  // Rounds down before 1970 too, so the fraction stays in 0..999: -1 ms gives second -1 and
  // fraction 999.
  const auto seconds = static_cast<std::time_t>(millis >= 0 ? millis / 1000 : (millis - 999) / 1000);
  const int fraction = static_cast<int>(millis - static_cast<long long>(seconds) * 1000);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  // tm_gmtoff counts seconds east of UTC. The sign is split off so that hours and minutes both
  // print positive: -12600 gives -210 minutes, written "-03:30".
  const long offsetMinutes = local.tm_gmtoff / 60;
  const char sign = offsetMinutes < 0 ? '-' : '+';
  const long magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, fraction, sign,
                magnitude / 60, magnitude % 60);
  return text;
}

std::string LocalDateTimeText::Now() { return Format(engine::WallClock::Now()); }

std::optional<engine::WallClock::TimePoint> LocalDateTimeText::Parse(std::string_view text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  if (!ReadDigits(text, 0, 4, year) || !Expect(text, 4, '-') || !ReadDigits(text, 5, 2, month) ||
      !Expect(text, 7, '-') || !ReadDigits(text, 8, 2, day) || !Expect(text, 10, 'T') ||
      !ReadDigits(text, 11, 2, hour) || !Expect(text, 13, ':') || !ReadDigits(text, 14, 2, minute) ||
      !Expect(text, 16, ':') || !ReadDigits(text, 17, 2, second) || !Expect(text, 19, '.') ||
      !ReadDigits(text, 20, 3, millis)) {
    return std::nullopt;
  }
  int offsetMinutes = 0;
  // Exact lengths refuse trailing text: 23 characters of date and time, plus one for "Z" or six
  // for an offset.
  if (text.size() == 24 && text[23] == 'Z') {
    offsetMinutes = 0;
  } else {
    int offsetHours = 0, offsetRest = 0;
    if (text.size() != 29 || (text[23] != '+' && text[23] != '-') || !ReadDigits(text, 24, 2, offsetHours) ||
        !Expect(text, 26, ':') || !ReadDigits(text, 27, 2, offsetRest) || offsetHours > 18 || offsetRest > 59) {
      return std::nullopt;
    }
    // The sign applies to hours and minutes together: "-03:30" gives -210.
    offsetMinutes = (offsetHours * 60 + offsetRest) * (text[23] == '-' ? -1 : 1);
  }
  const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  // date.ok() refuses days the calendar lacks, such as 2023-02-29; a leap second of 60 is refused
  // as well.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const auto localTime = sys_days(date).time_since_epoch() + hours(hour) + minutes(minute) + std::chrono::seconds(second) +
                         milliseconds(millis);
  // Local time minus the offset is UTC: 12:00 at +02:00 becomes 10:00.
  return engine::WallClock::TimePoint(duration_cast<engine::WallClock::TimePoint::duration>(localTime - minutes(offsetMinutes)));
}

}  // namespace game
