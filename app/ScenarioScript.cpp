/*
 * Turns scenario JSON into typed steps and checks a run's report against what the scenario
 * expects. ParseScenario checks the top-level members, then passes each array element to ReadStep,
 * which finds the kind from "do" and lets ReadMembers pull that kind's members through a
 * StepReader. Faults travel back as returned strings and the first one ends the parse, so a caller
 * gets either a whole scenario or one message. FindUnmetExpectation and SplitIntoLives work on
 * parsed data and keep no state.
 */
#include "app/ScenarioScript.h"

#include <cmath>
#include <map>
#include <optional>

#include "app/OnlineChannel.h"

namespace app {
namespace {

using Kind = ScenarioStep::Kind;

// Three names share Kind::Host. The written name is not lost, since ReadStep keeps the whole
// object in `arguments`, where "do" still tells "signin" from "store".
const std::map<std::string, Kind, std::less<>>& StepNames() {
  static const std::map<std::string, Kind, std::less<>> names = {
      {"host", Kind::Host},
      {"signin", Kind::Host},
      {"store", Kind::Host},
      {"press", Kind::Press},
      {"type", Kind::Type},
      {"tap-cell", Kind::TapCell},
      {"wait", Kind::Wait},
      {"wait-for-scene", Kind::WaitForScene},
      {"wait-for-object", Kind::WaitForObject},
      {"kill-at", Kind::KillAt},
      {"restart", Kind::Restart},
  };
  return names;
}

// Reads the members of one step object; a getter returns a fault or nothing and writes `into` only
// on success. It holds a reference to the object, so it must not outlive it. The getters expect an
// object, which ReadStep checks before calling them.
class StepReader {
 public:
  StepReader(const nlohmann::json& object, std::size_t position) : object_(object), position_(position) {}

  [[nodiscard]] std::optional<std::string> Text(std::string_view key, std::string& into) const {
    auto found = object_.find(key);
    if (found == object_.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) {
      return Fault("needs a non-empty string \"" + std::string(key) + "\"");
    }
    into = found->get<std::string>();
    return std::nullopt;
  }

  [[nodiscard]] std::optional<std::string> Count(std::string_view key, int& into) const {
    auto found = object_.find(key);
    // Compared as long long before narrowing to int, so 4294967296 is refused rather than wrapping
    // to 0. A float such as 3.0 is refused too.
    if (found == object_.end() || !found->is_number_integer() || found->get<long long>() < 0 ||
        found->get<long long>() > 1000) {
      return Fault("needs an integer \"" + std::string(key) + "\" from 0 to 1000");
    }
    into = found->get<int>();
    return std::nullopt;
  }

  // A duration in game seconds; `fallback` when absent and a fallback is allowed.
  [[nodiscard]] std::optional<std::string> Seconds(std::string_view key, std::optional<double> fallback,
                                                   double& into) const {
    auto found = object_.find(key);
    // Only an absent member takes the fallback; one that is present with a wrong type still ends
    // in the fault below.
    if (found == object_.end() && fallback) {
      into = *fallback;
      return std::nullopt;
    }
    if (found == object_.end() || !found->is_number()) {
      return Fault("needs a number of seconds \"" + std::string(key) + "\"");
    }
    const double value = found->get<double>();
    if (!std::isfinite(value) || value < 0.0 || value > kLongestScenarioWait) {
      return Fault("\"" + std::string(key) + "\" must be from 0 to " +
                   std::to_string(static_cast<int>(kLongestScenarioWait)) + " seconds");
    }
    into = value;
    return std::nullopt;
  }

  [[nodiscard]] std::string Fault(const std::string& what) const {
    return "step " + std::to_string(position_) + ": " + what;
  }

 private:
  const nlohmann::json& object_;
  std::size_t position_;
};

// Waits for a condition default to half a minute of game time: long enough for any
// start-up, short enough that a stuck scenario fails quickly.
constexpr double kDefaultConditionWait = 30.0;

// Fills the fields that the step's kind needs and leaves the rest at their defaults; extra members
// in the object raise no fault.
std::optional<std::string> ReadMembers(const StepReader& reader, ScenarioStep& step) {
  switch (step.kind) {
    case Kind::Host: return reader.Text("action", step.action);
    case Kind::Press: return reader.Text("target", step.target);
    case Kind::Type:
      if (auto fault = reader.Text("target", step.target)) return fault;
      // Unlike members read through Text, an empty string is accepted here, so a step can just
      // clear the field. The contains test comes first because operator[] on a non-const object
      // would insert a missing key.
      if (!step.arguments.contains("text") || !step.arguments["text"].is_string()) {
        return reader.Fault("needs a string \"text\"");
      }
      step.text = step.arguments["text"].get<std::string>();
      return std::nullopt;
    case Kind::TapCell:
      if (auto fault = reader.Count("row", step.row)) return fault;
      return reader.Count("column", step.column);
    case Kind::Wait: return reader.Seconds("seconds", std::nullopt, step.seconds);
    case Kind::WaitForScene:
      if (auto fault = reader.Text("scene", step.scene)) return fault;
      // For the two conditional waits `seconds` holds the limit, not a pause: a "wait-for-scene"
      // step without "within" gets 30.
      return reader.Seconds("within", kDefaultConditionWait, step.seconds);
    case Kind::WaitForObject:
      if (auto fault = reader.Text("target", step.target)) return fault;
      return reader.Seconds("within", kDefaultConditionWait, step.seconds);
    case Kind::KillAt: return reader.Text("point", step.point);
    case Kind::Restart: return std::nullopt;
  }
  return reader.Fault("has an unknown kind");
}

std::variant<ScenarioStep, std::string> ReadStep(const nlohmann::json& object, std::size_t position) {
  const StepReader reader(object, position);
  if (!object.is_object()) return reader.Fault("must be an object");
  auto name = object.find("do");
  if (name == object.end() || !name->is_string()) return reader.Fault("needs a string \"do\"");
  auto kind = StepNames().find(name->get_ref<const std::string&>());
  if (kind == StepNames().end()) return reader.Fault("unknown step \"" + name->get<std::string>() + "\"");
  ScenarioStep step;
  step.kind = kind->second;
  step.position = position;
  // Copied rather than referenced, since the parsed document is gone once ParseScenario returns.
  step.arguments = object;
  if (auto fault = ReadMembers(reader, step)) return *fault;
  return step;
}

}  // namespace

std::variant<Scenario, std::string> ParseScenario(std::string_view text) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    return std::string("not JSON: ") + error.what();
  }
  if (!document.is_object()) return std::string("a scenario is a JSON object");
  Scenario scenario;
  if (auto description = document.find("description"); description != document.end()) {
    if (!description->is_string()) return std::string("\"description\" must be a string");
    scenario.description = description->get<std::string>();
  }
  if (auto channel = document.find("channel"); channel != document.end()) {
    if (!channel->is_string() || !ParseOnlineChannel(channel->get<std::string>())) {
      return std::string("\"channel\" must be \"host\" or \"server\"");
    }
    scenario.channel = channel->get<std::string>();
  }
  if (auto expect = document.find("expect"); expect != document.end()) {
    if (!expect->is_object()) return std::string("\"expect\" must be an object");
    scenario.expect = *expect;
  }
  auto steps = document.find("steps");
  if (steps == document.end() || !steps->is_array()) return std::string("a scenario needs an array \"steps\"");
  for (std::size_t i = 0; i < steps->size(); ++i) {
    // Positions count from 1, so a fault in the first element reads "step 1: ...".
    auto read = ReadStep((*steps)[i], i + 1);
    if (auto* fault = std::get_if<std::string>(&read)) return std::move(*fault);
    scenario.steps.push_back(std::get<ScenarioStep>(std::move(read)));
  }
  return scenario;
}

namespace {

// Walks `expected`, not `found`, so extra members in the report are ignored at every depth. For
// {"player": {"coins": 400}} against {"player": {"coins": 300, "level": 2}} it descends to
// "player.coins" and returns "player.coins: expected 400, found 300". Arrays are not descended
// into; they must match whole.
std::optional<std::string> FindUnmetAt(const nlohmann::json& expected, const nlohmann::json& found,
                                       const std::string& path) {
  if (expected.is_object() && found.is_object()) {
    for (const auto& [key, value] : expected.items()) {
      const std::string at = path.empty() ? key : path + "." + key;
      // Tested before found[key], because operator[] on a const json requires the key to exist.
      if (!found.contains(key)) return at + ": expected " + value.dump() + ", found nothing";
      if (auto unmet = FindUnmetAt(value, found[key], at)) return unmet;
    }
    return std::nullopt;
  }
  if (expected != found) return path + ": expected " + expected.dump() + ", found " + found.dump();
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindUnmetExpectation(const nlohmann::json& expected, const nlohmann::json& report) {
  return FindUnmetAt(expected, report, "");
}

// The Restart step itself goes into neither life: press, restart, wait gives {press} and {wait}.
// The list starts with one life, so back() is valid from the first step, and no steps at all give
// one empty life.
std::vector<std::vector<ScenarioStep>> SplitIntoLives(const std::vector<ScenarioStep>& steps) {
  std::vector<std::vector<ScenarioStep>> lives(1);
  for (const ScenarioStep& step : steps) {
    if (step.kind == Kind::Restart) {
      lives.emplace_back();
    } else {
      lives.back().push_back(step);
    }
  }
  return lives;
}

}  // namespace app
