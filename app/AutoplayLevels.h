#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/level/Autoplay.h"

namespace app {

// A level the autoplayer plays: a shipped level by number, or a level file.
struct AutoplayLevel {
  std::optional<int> number;
  std::filesystem::path file;
};

// The shipped level files ("Levels/N.json" under the resources), by number.
[[nodiscard]] std::vector<AutoplayLevel> ShippedLevels(const std::filesystem::path& resources);

// What one level's runs gave: the summary and the wall time, or why it was not played.
struct AutoplayLevelReport {
  AutoplayLevel level;
  std::optional<game::AutoplaySummary> summary;
  double wallSeconds = 0.0;
  std::string error;  // set when the level could not be played; `loadFailed` when it did not load
  bool loadFailed = false;
};

[[nodiscard]] nlohmann::ordered_json ReportJson(const AutoplayLevelReport& report);
// The report of a level written by ReportJson (a worker process's); throws
// nlohmann::json::exception on a malformed one.
[[nodiscard]] AutoplayLevelReport ReportFromJson(const nlohmann::json& json, const AutoplayLevel& level);
// One line of the table the command prints.
[[nodiscard]] std::string ReportLine(const AutoplayLevelReport& report);
[[nodiscard]] std::string LevelName(const AutoplayLevel& level);

}  // namespace app
