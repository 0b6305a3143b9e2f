/*
 * Finds the numbered level files and converts level reports to and from JSON and to table lines.
 * ReportJson and ReportFromJson are the two ends of the exchange between a worker and the process
 * that started it, so a key changed in one has to change in the other. A report without a summary
 * takes the error form in both the JSON and the line.
 */
#include "app/AutoplayLevels.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

namespace app {
namespace {

// The whole stem has to be a number from 1 up: "12.json" gives 12, while "12a.json", "0.json" and
// a number too large for int are passed over.
std::optional<int> LevelNumberOf(const std::filesystem::path& file) {
  if (file.extension() != ".json") return std::nullopt;
  const std::string stem = file.stem().string();
  int number = 0;
  const auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), number);
  if (error != std::errc() || end != stem.data() + stem.size() || stem.empty() || number < 1) return std::nullopt;
  return number;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

nlohmann::ordered_json SpreadJson(const game::MeanAndSpread& value) {
  return {{"mean", value.mean}, {"spread", value.spread}};
}

game::MeanAndSpread SpreadFromJson(const nlohmann::json& json) {
  return {json.at("mean").get<double>(), json.at("spread").get<double>()};
}

}  // namespace

std::vector<AutoplayLevel> ShippedLevels(const std::filesystem::path& resources) {
  std::vector<AutoplayLevel> levels;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception; the caller turns that into its message.
  for (const auto& entry : std::filesystem::directory_iterator(resources / "Levels", error)) {
    if (const auto number = LevelNumberOf(entry.path())) levels.push_back({number, entry.path()});
  }
  // Directory order is unspecified. Comparing numbers puts 2 before 10, which file names would
  // not, and each entry here has a number.
  std::sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return *a.number < *b.number; });
  return levels;
}

std::string LevelName(const AutoplayLevel& level) {
  return level.number ? "level " + std::to_string(*level.number) : level.file.string();
}

nlohmann::ordered_json ReportJson(const AutoplayLevelReport& report) {
  nlohmann::ordered_json json;
  json["level"] = report.level.number ? nlohmann::ordered_json(*report.level.number) : nullptr;
  json["file"] = report.level.file.string();
  // ReportFromJson tells a failure by the "error" key, so it is written here even when the message
  // is empty and never beside a summary.
  if (!report.summary) {
    json["error"] = report.error;
    json["loadFailed"] = report.loadFailed;
    return json;
  }
  const game::AutoplaySummary& summary = *report.summary;
  json["runs"] = summary.runs;
  json["wins"] = summary.wins;
  json["winRate"] = summary.winRate();
  json["unfinished"] = summary.unfinished;
  // Null stands for no value, which the reader turns back into an empty optional; a mean of 0
  // would look like a real result.
  json["movesLeft"] = summary.movesLeft ? SpreadJson(*summary.movesLeft) : nullptr;
  json["score"] = SpreadJson(summary.score);
  json["stars"] = summary.stars;
  json["meanStars"] = summary.meanStars;
  json["simulatedSeconds"] = summary.simulatedSeconds;
  json["wallSeconds"] = report.wallSeconds;
  json["simulatedPerWallSecond"] = report.wallSeconds > 0.0 ? summary.simulatedSeconds / report.wallSeconds : 0.0;
  return json;
}

// Takes the level from the caller, not from the JSON. The win rate and the simulated rate are not
// read either, as both can be worked out from the other fields. A missing key makes at() throw.
AutoplayLevelReport ReportFromJson(const nlohmann::json& json, const AutoplayLevel& level) {
  AutoplayLevelReport report;
  report.level = level;
  if (json.contains("error")) {
    report.error = json.at("error").get<std::string>();
    report.loadFailed = json.value("loadFailed", false);
    return report;
  }
  game::AutoplaySummary summary;
  summary.runs = json.at("runs").get<int>();
  summary.wins = json.at("wins").get<int>();
  summary.unfinished = json.at("unfinished").get<int>();
  if (!json.at("movesLeft").is_null()) summary.movesLeft = SpreadFromJson(json.at("movesLeft"));
  summary.score = SpreadFromJson(json.at("score"));
  // Four counts, indexed by the number of stars from 0 to 3.
  summary.stars = json.at("stars").get<std::array<int, 4>>();
  summary.meanStars = json.at("meanStars").get<double>();
  summary.simulatedSeconds = json.at("simulatedSeconds").get<double>();
  report.summary = summary;
  report.wallSeconds = json.at("wallSeconds").get<double>();
  return report;
}

std::string ReportLine(const AutoplayLevelReport& report) {
  const std::string name = LevelName(report.level);
  if (!report.summary) return name + " (" + report.level.file.string() + "): " + report.error;
  const game::AutoplaySummary& s = *report.summary;
  // winRate is a fraction: 0.25 prints as "25.0 %".
  std::string line = name + ": " + std::to_string(s.runs) + " runs, " + std::to_string(s.wins) + " wins (" +
                     Fixed(100.0 * s.winRate(), 1) + " %)";
  line += s.movesLeft ? ", moves left " + Fixed(s.movesLeft->mean, 1) + " ± " + Fixed(s.movesLeft->spread, 1)
                      : ", moves left -";
  line += ", score " + Fixed(s.score.mean, 0) + " ± " + Fixed(s.score.spread, 0);
  line += ", stars 0/1/2/3 " + std::to_string(s.stars[0]) + "/" + std::to_string(s.stars[1]) + "/" +
          std::to_string(s.stars[2]) + "/" + std::to_string(s.stars[3]);
  if (s.unfinished > 0) line += ", " + std::to_string(s.unfinished) + " unfinished";
  // A wall time of 0 gives a rate of 0 instead of a division by zero, as in ReportJson.
  const double rate = report.wallSeconds > 0.0 ? s.simulatedSeconds / report.wallSeconds : 0.0;
  line += ", " + Fixed(rate, 0) + " simulated s per wall s";
  return line;
}

}  // namespace app
