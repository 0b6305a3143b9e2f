/*
 * Runs one child process per level and turns what each one prints into a report. The main loop
 * fills free slots with Spawn, sleeps in poll until a pipe has something, lets ReadSome gather the
 * text, and at the end of a worker's output passes it to Collect, which waits for the process and
 * parses the text. All of this happens on the calling thread, so the list of running workers needs
 * no lock. Reports are stored by level index, so the order in which workers finish does not
 * matter.
 */
#include "app/AutoplayWorkers.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace app {
namespace {

// The destructor does not close the output or wait for the process, so a Worker can be moved
// freely; whoever drops a started one must do both first.
struct Worker {
  std::size_t index = 0;  // into the levels
  pid_t pid = -1;
  int output = -1;  // the read end of the worker's stdout
  std::string printed;
};

// Starts the worker with its stdout on a pipe; the error text when it cannot be started.
std::optional<std::string> Spawn(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                 Worker& worker) {
  int pipeEnds[2];
  // Close-on-exec keeps the pipe ends of one worker from leaking into the next. The copy that dup2
  // makes in the child does not carry the flag, so its stdout stays open.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);
  std::vector<std::string> argv = {program.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  // These pointers lead into the strings of argv, so argv must be complete by now and stay
  // unchanged until posix_spawn returns.
  for (std::string& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  const int status = posix_spawn(&worker.pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end, or read would never see the end of the output.
  close(pipeEnds[1]);
  // posix_spawn returns the error number instead of setting errno.
  if (status != 0) {
    close(pipeEnds[0]);
    return "cannot start " + program.string() + ": " + std::strerror(status);
  }
  worker.output = pipeEnds[0];
  return std::nullopt;
}

std::string ExitDescription(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// The worker's report from what it printed: the first level of its JSON document.
AutoplayLevelReport Collect(Worker& worker, const AutoplayLevel& level) {
  int status = 0;
  // Retried when a signal interrupts the wait. It also reaps the process, so no zombie stays
  // behind.
  while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
  }
  AutoplayLevelReport report;
  report.level = level;
  // A readable report wins over the exit status; the status is only mentioned when the text does
  // not parse or has no first level.
  try {
    const nlohmann::json document = nlohmann::json::parse(worker.printed);
    return ReportFromJson(document.at("levels").at(0), level);
  } catch (const nlohmann::json::exception& error) {
    report.error = "the worker process ended with " + ExitDescription(status) + " without a report (" + error.what() +
                   ")";
  }
  return report;
}

// Reads what is there; true when the worker closed its output.
bool ReadSome(Worker& worker) {
  char buffer[4096];
  const ssize_t count = read(worker.output, buffer, sizeof buffer);
  if (count > 0) {
    worker.printed.append(buffer, static_cast<std::size_t>(count));
    return false;
  }
  // Zero bytes means the end of the output, and a real read error is treated the same way. An
  // interrupted or empty read only means trying again after the next poll.
  return !(count < 0 && (errno == EINTR || errno == EAGAIN));
}

}  // namespace

std::vector<AutoplayLevelReport> RunAutoplayWorkers(
    const std::filesystem::path& program, const std::vector<AutoplayLevel>& levels, int jobs,
    const std::function<std::vector<std::string>(const AutoplayLevel&)>& argumentsFor,
    const std::function<void(const AutoplayLevelReport&)>& done) {
  std::vector<AutoplayLevelReport> reports(levels.size());
  std::vector<Worker> running;
  std::size_t next = 0;
  auto finish = [&](AutoplayLevelReport report, std::size_t index) {
    // The callback comes first because the move below empties the report.
    done(report);
    reports[index] = std::move(report);
  };
  while (next < levels.size() || !running.empty()) {
    while (next < levels.size() && static_cast<int>(running.size()) < jobs) {
      Worker worker;
      worker.index = next++;
      if (auto error = Spawn(program, argumentsFor(levels[worker.index]), worker)) {
        AutoplayLevelReport report;
        report.level = levels[worker.index];
        report.error = *error;
        finish(std::move(report), worker.index);
        continue;
      }
      running.push_back(std::move(worker));
    }
    // When every start in this round failed there is nothing to wait for, and poll without a
    // timeout would sleep forever.
    if (running.empty()) continue;
    std::vector<pollfd> waiting;
    for (const Worker& worker : running) waiting.push_back({worker.output, POLLIN, 0});
    if (poll(waiting.data(), waiting.size(), -1) < 0) {
      if (errno == EINTR) continue;
      // Without poll the workers cannot be read: each closes its output and is reported.
      for (Worker& worker : running) {
        // Closing before Collect matters: a worker blocked on a full pipe then fails its write
        // instead of hanging, so the wait for it can end.
        close(worker.output);
        finish(Collect(worker, levels[worker.index]), worker.index);
      }
      running.clear();
      continue;
    }
    // Goes backwards so that erasing an entry shifts only those already handled, and waiting[at]
    // keeps matching running[at].
    for (std::size_t at = running.size(); at-- > 0;) {
      if (waiting[at].revents == 0 || !ReadSome(running[at])) continue;
      close(running[at].output);
      finish(Collect(running[at], levels[running[at].index]), running[at].index);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  return reports;
}

}  // namespace app
