#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace app {

// What the player or a tool asked for on the command line. Parsing only checks shape
// (known options, well-formed numbers); whether a level exists is decided later.
struct CommandLine {
  enum class Command { Run, Play, Screenshot, Autoplay, Scenario, Help, Version };

  Command command = Command::Run;

  // Shared by play and screenshot.
  std::optional<int> level;
  std::optional<std::string> levelFile;
  std::optional<int> stage;
  std::optional<unsigned long long> seed;
  std::optional<std::string> dataDir;
  std::optional<std::string> actions;
  std::vector<std::pair<std::string, std::string>> tunableOverrides;  // --set NAME=VALUE
  // Checked by the play command, which refuses bad ones before anything is played.
  std::optional<std::string> startBoosters;  // --start-boosters five,rainbow,bomb
  std::vector<std::string> grants;           // --grant KEY=COUNT, in the order given
  bool json = false;

  // Screenshot only.
  std::optional<std::string> scene;
  int frames = 1;
  int width = 720;
  int height = 1280;
  std::optional<std::string> out;
  // A popup template ("Prefabs/Play/Popups/WinPopup") opened on the scene's canvas
  // before the counted frames.
  std::optional<std::string> popup;

  // Run only.
  bool fullscreen = false;
  // --channel host|server: the online stack of the start-up; the configuration's when absent.
  std::optional<std::string> channel;

  // Autoplay only (with --level, --seed, --set and --json of play).
  bool allLevels = false;  // --level all: every shipped level file
  int runs = 10;
  std::optional<std::string> strategy;  // checked by the autoplay command
  std::optional<int> jobs;              // processes; all cores when not given
  bool progress = true;                 // --no-progress: no bar even on a terminal

  // Scenario only (with --data-dir and --json): the scenario file, the one plain argument.
  std::optional<std::string> scenarioFile;
};

struct CommandLineError {
  std::string message;
};

// Returns the parsed command line, or an error naming the offending argument.
[[nodiscard]] std::variant<CommandLine, CommandLineError> ParseCommandLine(const std::vector<std::string>& args);

[[nodiscard]] std::string UsageText();

}  // namespace app
