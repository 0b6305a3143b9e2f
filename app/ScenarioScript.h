#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

// One step of a scenario file. `player` steps act on the game as a player would (through
// the pointer and the keyboard); `host` steps tell the host stand-in what its side does.
struct ScenarioStep {
  enum class Kind {
    Host,          // a stand-in action ("host", "signin" or "store"): `action` plus the step's other members
    Press,         // tap the centre of the active UI object at `target`
    Type,          // focus the input field at `target`, clear it and type `text`
    TapCell,       // tap the board's cell at `row`, `column`
    Wait,          // let `seconds` of game time pass
    WaitForScene,  // step frames until `scene` is the active scene, at most `seconds`
    WaitForObject, // step frames until `target` exists and is active, at most `seconds`
    KillAt,        // the process dies, unannounced, when it next reaches crash point `point`
    Restart,       // the game quits (or has died) and starts again on the same data folder
  };

  Kind kind = Kind::Wait;
  std::size_t position = 0;  // 1-based, for messages
  std::string action;
  nlohmann::json arguments;  // the whole step object, for host actions
  std::string target;
  std::string text;
  std::string scene;
  std::string point;
  int row = 0;
  int column = 0;
  double seconds = 0.0;
};

struct Scenario {
  std::string description;
  // The online stack the game starts through: "host" (the host stand-in) or "server"
  // (the configured game server, with the sign-in and store stand-ins).
  std::string channel = "host";
  std::vector<ScenarioStep> steps;
  // What the report must hold at the end: every member given must be there with the same
  // value (objects compared member by member, recursively; anything else exactly).
  nlohmann::json expect = nlohmann::json::object();
};

// The first place where `report` differs from `expected` ("player.coins: expected 400,
// found 300"), or nothing when it holds everything expected.
[[nodiscard]] std::optional<std::string> FindUnmetExpectation(const nlohmann::json& expected,
                                                              const nlohmann::json& report);

// Longest a wait may last, in game seconds; a scenario that needs more is mistaken.
inline constexpr double kLongestScenarioWait = 600.0;

// Reads a scenario document (see docs/scenarios.md). Refuses unknown steps, missing or
// mistyped members and waits out of range; the error names the step's position.
[[nodiscard]] std::variant<Scenario, std::string> ParseScenario(std::string_view text);

// The steps split into the game's lives: a Restart step ends one life and begins the next.
// Every life is non-empty except possibly the last.
[[nodiscard]] std::vector<std::vector<ScenarioStep>> SplitIntoLives(const std::vector<ScenarioStep>& steps);

}  // namespace app
