/*
 * Turns the command line into a plan of levels, plays them and prints the results as a table or
 * one JSON object. With one job the runs happen in this process; with more, each level goes to a
 * worker process running the same command with JSON output. Both paths yield the same report type,
 * so printing and the exit status need not know which was used. A level that fails becomes a
 * report without a summary.
 */
#include "app/AutoplayCommand.h"

#include <thread>
#include <unistd.h>

#include "app/AutoplayLevels.h"
#include "app/AutoplayWorkers.h"
#include "app/ProgressBar.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/time/SystemClock.h"
#include "game/board/StageLoader.h"

namespace app {
namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Once Plan succeeds, levels is never empty and jobs never exceeds its size.
struct AutoplayPlan {
  game::BotStrategy strategy = game::BotStrategy::Good;
  std::vector<AutoplayLevel> levels;
  int jobs = 1;
  unsigned long long seed = 0;
};

// The runs' own log lines (a level finished, coins counted) would drown the table; the
// level's errors still show.
class QuietRuns {
 public:
  QuietRuns() { engine::log::SetStderrMinimumLevel(engine::log::Level::Error); }
  // Sets Info outright instead of restoring a remembered level, so two of these objects must not
  // overlap.
  ~QuietRuns() { engine::log::SetStderrMinimumLevel(engine::log::Level::Info); }
  QuietRuns(const QuietRuns&) = delete;
  QuietRuns& operator=(const QuietRuns&) = delete;
};

// hardware_concurrency may return 0 when the count is unknown, hence the floor of one job.
int DefaultJobs() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

// The plan, or the message of a refused command line.
std::variant<AutoplayPlan, std::string> Plan(const CommandLine& options) {
  AutoplayPlan plan;
  const std::string strategyName = options.strategy.value_or("good");
  const auto strategy = game::BotStrategyNamed(strategyName);
  if (!strategy) return "unknown strategy '" + strategyName + "' (strategies: good, naive)";
  plan.strategy = *strategy;
  // Each option counts as 0 or 1: --level 3 together with --level-file gives 2 and is refused, as
  // is giving none.
  const int chosen = int{options.level.has_value()} + int{options.levelFile.has_value()} + int{options.allLevels};
  if (chosen != 1) return std::string("autoplay needs exactly one of --level N, --level all and --level-file PATH");
  if (options.allLevels) {
    plan.levels = ShippedLevels(engine::Resources::Root());
    if (plan.levels.empty()) return "no level files in " + engine::Resources::Root() + "/Levels";
  } else if (options.level) {
    const std::string path = game::StageLoader::LevelResourcePath(*options.level);
    plan.levels.push_back({options.level, std::filesystem::path(engine::Resources::Root()) / (path + ".json")});
  } else {
    plan.levels.push_back({std::nullopt, *options.levelFile});
  }
  // More jobs than levels would have nothing to do: 8 jobs for 3 levels become 3. A single level
  // never gets more than one job, so it is played in this process.
  plan.jobs = std::min(options.jobs.value_or(DefaultJobs()), static_cast<int>(plan.levels.size()));
  plan.seed = options.seed.value_or(0);
  return plan;
}

game::LevelRequest RequestFor(const AutoplayLevel& level, const CommandLine& options) {
  game::LevelRequest request;
  if (level.number) {
    request.level = level.number;
  } else {
    request.levelFile = level.file;
    // The stage goes with a level file; a numbered level ignores --stage.
    request.stage = options.stage;
  }
  request.tunables.assign(options.tunableOverrides.begin(), options.tunableOverrides.end());
  return request;
}

// Every run of one level in this process; `ranOne` after each.
AutoplayLevelReport PlayHere(const AutoplayLevel& level, const AutoplayPlan& plan, const CommandLine& options,
                             const std::function<void()>& ranOne) {
  AutoplayLevelReport report;
  report.level = level;
  const engine::SystemClock wall;
  std::vector<game::AutoplayRun> runs;
  for (int run = 0; run < options.runs; ++run) {
    // Seeds count up from the plan's: --seed 10 with 3 runs plays 10, 11 and 12, and each level
    // starts again from the same seed.
    auto played = game::PlayAutoplayRun(RequestFor(level, options), plan.strategy, plan.seed + run);
    if (auto* error = std::get_if<game::LevelOpenError>(&played)) {
      // One run that cannot open gives up the level: runs already played are dropped and the
      // summary stays empty, which is how the callers recognise a failure.
      report.error = error->message;
      report.loadFailed = error->exitStatus == 2;
      return report;
    }
    runs.push_back(std::get<game::AutoplayRun>(played));
    ranOne();
  }
  report.summary = game::SummariseRuns(runs);
  report.wallSeconds = wall.Now();
  return report;
}

// Builds the command line of one worker. It names a single level, so the worker plans one job and
// plays it itself instead of starting further workers. --json gives the form ReportFromJson reads,
// and --no-progress keeps the worker from showing a bar of its own.
std::vector<std::string> WorkerArguments(const AutoplayLevel& level, const AutoplayPlan& plan,
                                         const CommandLine& options) {
  std::vector<std::string> arguments = {"autoplay", "--runs", std::to_string(options.runs), "--seed",
                                        std::to_string(plan.seed), "--strategy",
                                        std::string(game::BotStrategyName(plan.strategy)), "--json", "--no-progress"};
  // By its file, so that the worker plays the very file this process listed, as the
  // level the map would open it as.
  arguments.insert(arguments.end(), {"--level-file", level.file.string()});
  // Level 12 becomes its file plus --stage 12. Workers need several levels, which come from
  // --level all, so each level here has a number and the user's own --stage plays no part.
  if (level.number) arguments.insert(arguments.end(), {"--stage", std::to_string(*level.number)});
  for (const auto& [name, value] : options.tunableOverrides) arguments.insert(arguments.end(), {"--set", name + "=" + value});
  return arguments;
}

std::vector<AutoplayLevelReport> PlayAll(const AutoplayPlan& plan, const CommandLine& options,
                                         const std::filesystem::path& workerProgram, std::ostream& err) {
  const bool shown = options.progress && isatty(STDERR_FILENO) == 1;
  if (plan.jobs <= 1) {
    // Here the bar counts runs, so 3 levels of 20 runs make 60 steps. With workers it counts
    // levels, as their reports arrive one per level.
    ProgressBar bar(err, static_cast<int>(plan.levels.size()) * options.runs, shown);
    std::vector<AutoplayLevelReport> reports;
    for (const AutoplayLevel& level : plan.levels) {
      reports.push_back(PlayHere(level, plan, options, [&] { bar.Advance(LevelName(level)); }));
    }
    return reports;
  }
  ProgressBar bar(err, static_cast<int>(plan.levels.size()), shown);
  return RunAutoplayWorkers(
      workerProgram, plan.levels, plan.jobs,
      [&](const AutoplayLevel& level) { return WorkerArguments(level, plan, options); },
      [&](const AutoplayLevelReport& report) { bar.Advance(LevelName(report.level)); });
}

void Print(const std::vector<AutoplayLevelReport>& reports, const AutoplayPlan& plan, const CommandLine& options,
           double wallSeconds, std::ostream& out) {
  double simulated = 0.0;
  for (const auto& report : reports) simulated += report.summary ? report.summary->simulatedSeconds : 0.0;
  // Simulated time summed over the levels, divided by the wall time of the whole command, so
  // parallel work raises it: 4 levels of 100 simulated s done in 50 wall s give 8. Failed levels
  // add nothing.
  const double rate = wallSeconds > 0.0 ? simulated / wallSeconds : 0.0;
  if (options.json) {
    nlohmann::ordered_json document = {{"command", "autoplay"},
                                       {"strategy", game::BotStrategyName(plan.strategy)},
                                       {"runs", options.runs},
                                       {"seed", plan.seed},
                                       {"jobs", plan.jobs}};
    document["levels"] = nlohmann::ordered_json::array();
    for (const auto& report : reports) document["levels"].push_back(ReportJson(report));
    document["wallSeconds"] = wallSeconds;
    document["simulatedSeconds"] = simulated;
    document["simulatedPerWallSecond"] = rate;
    // File paths may hold bytes that are not UTF-8; with the default handler dump would throw on
    // them.
    out << document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return;
  }
  out << "strategy " << game::BotStrategyName(plan.strategy) << ", " << options.runs << " runs per level from seed "
      << plan.seed << ", " << plan.jobs << (plan.jobs == 1 ? " job\n" : " jobs\n");
  for (const auto& report : reports) out << ReportLine(report) << "\n";
  out << reports.size() << " levels in " << wallSeconds << " wall s, " << simulated << " simulated s ("
      << static_cast<long long>(rate) << " simulated s per wall s)\n";
}

}  // namespace

int RunAutoplayCommand(const CommandLine& options, const std::filesystem::path& workerProgram, std::ostream& out,
                       std::ostream& err) {
  auto planned = Plan(options);
  if (auto* message = std::get_if<std::string>(&planned)) {
    err << "vantaro autoplay: " << *message << "\n";
    return kExitUsage;
  }
  const AutoplayPlan& plan = std::get<AutoplayPlan>(planned);
  const engine::SystemClock wall;
  // Has to stay alive across PlayAll, since its destructor lets Info lines through again.
  const QuietRuns quiet;
  const auto reports = PlayAll(plan, options, workerProgram, err);
  Print(reports, plan, options, wall.Now(), out);
  int status = 0;
  for (const auto& report : reports) {
    if (report.summary) continue;
    // With --json the error is already in the level's entry of the document.
    if (!options.json) err << "vantaro autoplay: " << ReportLine(report) << "\n";
    // The larger code wins: one level that did not load (2) and another that failed otherwise (1)
    // give 2.
    status = std::max(status, report.loadFailed ? kExitUsage : kExitFailed);
  }
  return status;
}

int RunAutoplayCommand(const CommandLine& options, std::ostream& out, std::ostream& err) {
  std::error_code ignored;
  // On Linux this link names the running executable. If it cannot be read the path is empty, which
  // does not matter with one job, as no worker is started then.
  return RunAutoplayCommand(options, std::filesystem::read_symlink("/proc/self/exe", ignored), out, err);
}

}  // namespace app
