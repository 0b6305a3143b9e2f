/*
 * Saves the content of a damaged file under a free name beside it. The content is read in full
 * first, then a UTC time stamp forms the name and a counter settles clashes before the copy is
 * written.
 */
#include "engine/storage/DamagedFileKeeper.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/WallClock.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/StorageError.h"

namespace engine {
namespace {

std::string UtcStamp() {
  using namespace std::chrono;
  const auto now = WallClock::Now();
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count();
  // Splits the time for the stamp: 61005 ms gives 61 whole seconds and a rest of 5, printed as
  // 005.
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis % 1000));
  return text;
}

}  // namespace

std::filesystem::path DamagedFileKeeper::KeepCopy(const std::filesystem::path& path) {
  const std::optional<std::string> content = AtomicFile::ReadAll(path);
  if (!content) throw StorageError("damaged file to keep has disappeared", path);
  std::filesystem::path kept = path;
  kept += ".damaged-" + UtcStamp();
  // Each try starts again from the unnumbered name, so a second clash ends in "-3" and not in
  // "-2-3".
  const std::filesystem::path base = kept;
  for (int attempt = 2; std::filesystem::exists(kept); ++attempt) {
    kept = base;
    kept += std::string("-").append(std::to_string(attempt));
  }
  AtomicFile::Replace(kept, *content, 0600);
  return kept;
}

}  // namespace engine
