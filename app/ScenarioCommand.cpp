/*
 * Runs a scenario file by splitting its steps into lives and giving each life a forked process
 * over the same data folder. The child opens the game, performs its steps, quits and writes a JSON
 * report. The parent waits, then judges the life by its exit status and that report, while the
 * next life meets the earlier one through the data folder. RunLives gathers the outcomes, Report
 * turns them into one object, and RunScenarioCommand checks the scenario's expectations against
 * that object before printing it.
 */
#include "app/ScenarioCommand.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppFolders.h"
#include "app/DesktopJavaRuntime.h"
#include "app/GameShell.h"
#include "app/OnlineChannel.h"
#include "app/ScenarioHost.h"
#include "app/ScenarioPlayer.h"
#include "app/ScenarioScript.h"
#include "app/Scenes.h"
#include "app/ServerChannelStart.h"
#include "app/StartScene.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/CrashPoints.h"
#include "engine/core/Engine.h"
#include "engine/input/InputFeed.h"
#include "engine/render/Camera.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"
#include "engine/time/SimulatedClock.h"
#include "game/common/FloatingTextManager.h"
#include "game/player/save/CoreData.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// A life that ran every one of its steps, and one that stopped at a failed step.
constexpr int kLifeDone = 0;
constexpr int kLifeFailed = 3;

nlohmann::ordered_json PlayerState() {
  nlohmann::ordered_json state;
  game::CoreData* data = game::CoreData::instance;
  // Without player data the result is a JSON null, not an empty object.
  if (data == nullptr) return state;
  state["coins"] = data->playerCoin;
  state["openedLevel"] = data->openedLevel;
  state["boosters"] = {{"singleBreaker", data->singleBreaker},   {"rowBreaker", data->rowBreaker},
                       {"columnBreaker", data->columnBreaker},   {"rainbowBreaker", data->rainbowBreaker},
                       {"ovenBreaker", data->ovenBreaker},       {"beginFiveMoves", data->beginFiveMoves},
                       {"beginRainbow", data->beginRainbow},     {"beginBombBreaker", data->beginBombBreaker}};
  state["directPurchases"] = data->directPurchases;
  state["directRedeems"] = data->directRedeems;
  // The keys are the host's own random ones; a scenario checks how many were credited.
  state["directPurchaseCount"] = data->directPurchases.size();
  state["directRedeemCount"] = data->directRedeems.size();
  return state;
}

// One life of the game, run in a child process: the real app over the data folder, the
// steps in order, then a clean quit and the life's report written to `reportFile`.
class Life {
 public:
  Life(const fs::path& folder, const fs::path& reportFile, OnlineChannel channel)
      : folder_(folder), reportFile_(reportFile), channel_(channel) {}

  // A failed step ends the loop but not the life: the game still quits and reports its state, so
  // the reader sees where the player stood. An exception skips the rest, and the report then holds
  // the error and whatever was gathered before it.
  int Run(const std::vector<ScenarioStep>& steps) {
    nlohmann::ordered_json report;
    int code = kLifeDone;
    try {
      Open();
      for (const ScenarioStep& step : steps) {
        if (auto fault = player_->Perform(step)) {
          report["error"] = *fault;
          code = kLifeFailed;
          break;
        }
        report["completed"] = step.position;
      }
      shell_->Quit();
      // The exit code stays kLifeDone here; RunLives notices the failure by the report's "error"
      // member. The player's state is read after this wait, so it includes what the host's work
      // changed while quitting.
      if (!SettleDesktopHost(*engine_)) report["error"] = "the online channel did not finish its work at quit";
      report["player"] = PlayerState();
      report["textsShown"] = game::FloatingTextManager::RecentMessages();
      if (host_) report["cloudSaves"] = host_->CloudSaves();
    } catch (const std::exception& error) {
      report["error"] = std::string("the game failed: ") + error.what();
      code = kLifeFailed;
    }
    (void)engine::AtomicFile::Replace(reportFile_, report.dump());
    return code;
  }

 private:
  void Open() {
    std::error_code ignored;
    logFile_ = ConfigureFolders(fs::read_symlink("/proc/self/exe", ignored), folder_.string());
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::SimulatedClock>());
    engine_->SetInput(&input_);
    engine::Camera::SetScreenSize(720, 1280);
    SelectOnlineChannel(channel_);
    if (channel_ == OnlineChannel::Server) UseScriptedSignIn();
    RegisterScenes({&audio_});
    InstallDesktopJavaRuntime(folder_);
    shell_ = std::make_unique<GameShell>();
    host_ = MakeDesktopScenarioHost();
    player_ = std::make_unique<ScenarioPlayer>(*engine_, host_.get());
    if (!shell_->Start(kStartSceneName)) throw std::runtime_error("the \"Start\" scene is not registered");
  }

  fs::path folder_;
  fs::path reportFile_;
  OnlineChannel channel_;
  std::unique_ptr<engine::log::FileSink> logFile_;
  // The engine is given a pointer to input_ and the scenes one to audio_. Members are destroyed in
  // reverse order, so both must stay declared above engine_, and the player, which refers to the
  // engine and the host, must stay last.
  engine::SilentAudioDevice audio_;
  engine::InputFeed input_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<GameShell> shell_;
  std::unique_ptr<ScenarioHost> host_;
  std::unique_ptr<ScenarioPlayer> player_;
};

// How a child ended, as the parent sees it. `killed` means SIGKILL alone; a death by another
// signal leaves it false with an exitCode of -1. The report stays null when the child left no
// file.
struct LifeOutcome {
  bool killed = false;
  int exitCode = 0;
  nlohmann::json report;
};

// Returns the crash point at which this life is expected to die, or an empty string when it should
// end normally. With several KillAt steps the last one counts.
std::string KillPointOf(const std::vector<ScenarioStep>& steps) {
  std::string point;
  for (const ScenarioStep& step : steps) {
    if (step.kind == ScenarioStep::Kind::KillAt) point = step.point;
  }
  return point;
}

// Runs one life in a child process. The parent starts no threads of its own, so the child
// begins as a clean single-threaded copy.
LifeOutcome RunLifeProcess(const std::vector<ScenarioStep>& steps, const fs::path& folder, const fs::path& reportFile,
                           OnlineChannel channel) {
  std::error_code ignored;
  // A killed life writes no report, so one left by the life before would otherwise be taken for
  // its own.
  fs::remove(reportFile, ignored);
  // fork copies unwritten stream buffers too; without these flushes the same text could be printed
  // by both processes.
  std::cout.flush();
  std::cerr.flush();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("could not start the game's process");
  if (child == 0) {
    // The Life is a temporary, destroyed at the end of this statement, so the engine is gone
    // before the shared preferences are closed.
    const int code = Life(folder, reportFile, channel).Run(steps);
    engine::Preferences::CloseShared();
    std::cout.flush();
    std::cerr.flush();
    // Leaves without running the static destructors and exit handlers copied from the parent.
    // _Exit need not flush the streams, hence the explicit flushes above.
    std::_Exit(code);
  }
  int status = 0;
  // A signal can interrupt the wait with EINTR while the child is still running, so the wait is
  // simply repeated.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("lost the game's process");
  }
  LifeOutcome outcome;
  outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(reportFile);
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // and RunLives treats it as a missing report.
    outcome.report = nlohmann::json::parse(text.str(), nullptr, false);
  }
  return outcome;
}

// What the lives add up to. `lives` counts the processes started, killed ones included, and `last`
// is the report of the latest life that was not killed or lost.
struct ScenarioRun {
  std::optional<std::string> error;
  nlohmann::ordered_json kills = nlohmann::ordered_json::array();
  int lives = 0;
  nlohmann::json last;
};

// Runs the lives in order and stops at the first that did not end as its steps demand. A single
// life with a kill gives two processes: the first is recorded in `kills` as life 1, then an empty
// life is appended that just opens the game, quits and reports. That extra life has no crash
// point, so it cannot append another.
ScenarioRun RunLives(const Scenario& scenario, const fs::path& folder, const fs::path& reportFile) {
  ScenarioRun run;
  std::vector<std::vector<ScenarioStep>> lives = SplitIntoLives(scenario.steps);
  // A channel name that does not parse falls back to the Host channel.
  const OnlineChannel channel = ParseOnlineChannel(scenario.channel).value_or(OnlineChannel::Host);
  for (std::size_t i = 0; i < lives.size(); ++i) {
    const std::string point = KillPointOf(lives[i]);
    LifeOutcome outcome = RunLifeProcess(lives[i], folder, reportFile, channel);
    ++run.lives;
    if (outcome.killed && !point.empty()) {
      run.kills.push_back({{"life", run.lives}, {"point", point}});
      // A game that died in its last life is started once more, so the state reported is
      // what the player would find on opening it again.
      if (i + 1 == lives.size()) lives.emplace_back();
      continue;
    }
    // Comes after the expected kill was handled, so a SIGKILL here had no KillAt step behind it; a
    // negative code means some other signal.
    if (outcome.killed || outcome.exitCode < 0) {
      run.error = "the game died in life " + std::to_string(run.lives) + " without being told to";
      return run;
    }
    // Stored before the checks below, so a failed life's player state still reaches the final
    // report.
    run.last = outcome.report;
    if (outcome.report.is_object() && outcome.report.contains("error")) {
      run.error = "life " + std::to_string(run.lives) + ", " + outcome.report["error"].get<std::string>();
      return run;
    }
    if (outcome.exitCode != kLifeDone || !outcome.report.is_object()) {
      run.error = "life " + std::to_string(run.lives) + " ended without its report";
      return run;
    }
    // The life ended normally although it was meant to be killed, so the armed point was not
    // passed.
    if (!point.empty()) {
      run.error = "life " + std::to_string(run.lives) + " never reached crash point \"" + point + "\"";
      return run;
    }
  }
  return run;
}

// A temporary folder removed with its owner.
struct TemporaryFolder {
  fs::path path;
  explicit TemporaryFolder(std::string_view prefix) : path(engine::DataFolder::MakeTemporary(prefix)) {}
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  // A copy would delete the folder while the other owner still used it.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};

nlohmann::ordered_json Report(const CommandLine& command, const Scenario& scenario, const ScenarioRun& run) {
  nlohmann::ordered_json report = {{"command", "scenario"},
                                   {"file", command.scenarioFile.value_or("")},
                                   {"description", scenario.description},
                                   {"channel", scenario.channel},
                                   {"ok", !run.error.has_value()},
                                   {"error", run.error ? nlohmann::ordered_json(*run.error) : nullptr},
                                   {"lives", run.lives},
                                   {"kills", run.kills}};
  const bool hasLast = run.last.is_object();
  // The three members taken from the last life fall back to empty values, so the report has the
  // same shape even when no life left one.
  report["player"] = hasLast && run.last.contains("player") ? run.last["player"] : nlohmann::json::object();
  report["cloudSaves"] = hasLast && run.last.contains("cloudSaves") ? run.last["cloudSaves"] : nlohmann::json::object();
  report["textsShown"] = hasLast && run.last.contains("textsShown") ? run.last["textsShown"] : nlohmann::json::array();
  return report;
}

// "error" is a string only while "ok" is false and null otherwise, and reading null as a string
// would throw. Whoever changes one member must change the other.
void PrintSummary(const nlohmann::ordered_json& report, std::ostream& out) {
  out << "scenario " << report["file"].get<std::string>() << ": "
      << (report["ok"].get<bool>() ? "done" : "FAILED: " + report["error"].get<std::string>()) << "\n";
  out << "lives " << report["lives"] << ", kills " << report["kills"].dump() << "\n";
  out << "player " << report["player"].dump() << "\n";
  out << "cloud saves " << report["cloudSaves"].dump() << "\n";
  out << "texts shown " << report["textsShown"].dump() << "\n";
}

// Both an unreadable file and a parse fault are written to `err` here, so the caller just has to
// return the usage status.
std::optional<Scenario> ReadScenarioFile(const std::string& path, std::ostream& err) {
  std::ifstream in(path);
  if (!in) {
    err << "vantaro scenario: cannot read " << path << "\n";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = ParseScenario(text.str());
  if (auto* fault = std::get_if<std::string>(&parsed)) {
    err << "vantaro scenario: " << path << ": " << *fault << "\n";
    return std::nullopt;
  }
  return std::get<Scenario>(std::move(parsed));
}

}  // namespace

int RunScenarioCommand(const CommandLine& command, std::ostream& out, std::ostream& err) {
  if (!command.scenarioFile) {
    err << "vantaro scenario: name the scenario file\n";
    return kExitUsage;
  }
  std::optional<Scenario> scenario = ReadScenarioFile(*command.scenarioFile, err);
  if (!scenario) return kExitUsage;
  ScenarioRun run;
  try {
    // Each life's report goes beside, never into, the player's data folder.
    TemporaryFolder reports("vantaro-scenario-report");
    // Filled only without --data-dir. The scratch folder is removed when the try block ends, while
    // a folder the user named is left in place.
    std::optional<TemporaryFolder> scratch;
    if (!command.dataDir) scratch.emplace("vantaro-scenario");
    const fs::path folder = scratch ? scratch->path : fs::path(*command.dataDir);
    engine::DataFolder::EnsureWritableFolder(folder);
    // The result is assigned to a variable outside the block, as both temporary folders are gone
    // by the time it is reported.
    run = RunLives(*scenario, folder, reports.path / "life.json");
  } catch (const std::exception& error) {
    err << "vantaro scenario: " << error.what() << "\n";
    return kExitFailed;
  }
  nlohmann::ordered_json report = Report(command, *scenario, run);
  if (!run.error) {
    // Expectations are compared with the finished report, and only after a run without errors, so
    // an earlier failure keeps its own message. An unmet one is written to both places: the report
    // for the reader, run.error for the exit status.
    if (auto unmet = FindUnmetExpectation(scenario->expect, report)) {
      run.error = "expectation not met: " + *unmet;
      report["ok"] = false;
      report["error"] = *run.error;
    }
  }
  if (command.json) {
    out << report.dump(2) << "\n";
  } else {
    PrintSummary(report, out);
  }
  return run.error ? kExitFailed : 0;
}

}  // namespace app
