/*
 * Checks that an instant written as local time with its UTC offset reads back as the same instant
 * under another time zone, and that other forms are refused. Tests switch the process time zone
 * through a scoped helper, because the formatter depends on it.
 */
#include "game/common/LocalDateTimeText.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>

#include "tests/game/player/save/CoreDataTestSupport.h"

namespace {

using game::LocalDateTimeText;
using testing_support::AtUnixMillis;

// Switches the process time zone for one test.
class ScopedTimeZone {
 public:
  // Copies the old value before TZ is overwritten, since the pointer from getenv may not survive
  // setenv.
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    Set(zone);
  }
  ~ScopedTimeZone() {
    if (old_) Set(old_->c_str());
    else {
      ::unsetenv("TZ");
      ::tzset();
    }
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
  // tzset() makes the C library take up the new TZ value.
  static void Set(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
  }

 private:
  // Empty when TZ was not set at all, in which case the destructor removes the variable instead of
  // setting it.
  std::optional<std::string> old_;
};

// 2024-01-15T08:30:00.250Z and 2024-07-15T08:30:00.250Z: winter and summer.
constexpr std::int64_t kWinter = 1705307400250;
constexpr std::int64_t kSummer = 1721032200250;

TEST(LocalDateTimeTextTest, WritesLocalTimeWithTheOffsetInForce) {
  // POSIX zone strings count westward, so CET-1 is one hour ahead of UTC and NST+3:30 is three and
  // a half behind.
  ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(LocalDateTimeText::Format(AtUnixMillis(kWinter)), "2024-01-15T09:30:00.250+01:00");
  EXPECT_EQ(LocalDateTimeText::Format(AtUnixMillis(kSummer)), "2024-07-15T10:30:00.250+02:00");
  ScopedTimeZone::Set("NST+3:30");
  EXPECT_EQ(LocalDateTimeText::Format(AtUnixMillis(kWinter)), "2024-01-15T05:00:00.250-03:30");
}

TEST(LocalDateTimeTextTest, SameInstantAfterTimeZoneOrDaylightSavingChange) {
  ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const char* readers[] = {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "IST-5:30", "CET-1CEST,M3.5.0,M10.5.0/3"};
  // 0 and -1 lie on either side of the Unix epoch; -1 has to come out as 999 milliseconds of the
  // second before it.
  for (std::int64_t instant : {kWinter, kSummer, std::int64_t{0}, std::int64_t{-1}}) {
    ScopedTimeZone::Set("CET-1CEST,M3.5.0,M10.5.0/3");
    const std::string text = LocalDateTimeText::Format(AtUnixMillis(instant));
    for (const char* reader : readers) {
      ScopedTimeZone::Set(reader);
      EXPECT_EQ(LocalDateTimeText::Parse(text), AtUnixMillis(instant)) << text << " read in " << reader;
    }
  }
  EXPECT_EQ(LocalDateTimeText::Parse("2024-01-15T08:30:00.250Z"), AtUnixMillis(kWinter));
}

TEST(LocalDateTimeTextTest, RefusesEverythingButTheOneForm) {
  // Milliseconds and an offset are both required, and impossible dates, times or offsets and
  // trailing characters are refused.
  const char* refused[] = {
      "",
      "0001-01-01T00:00:00",  // the missing-exit-time marker is never an instant
      "2024-01-15T09:30:00+01:00",
      "2024-01-15T09:30:00.250",
      "2024-01-15 09:30:00.250+01:00",
      "2024-02-30T09:30:00.250+01:00",
      "2024-01-15T24:00:00.250+01:00",
      "2024-01-15T09:60:00.250+01:00",
      "2024-01-15T09:30:00.250+19:00",
      "2024-01-15T09:30:00.250+0100",
      "2024-01-15T09:30:00.250+01:00 ",
      "1/15/2024 9:30:00 AM",
  };
  for (const char* text : refused) EXPECT_FALSE(LocalDateTimeText::Parse(text).has_value()) << text;
}

}  // namespace
