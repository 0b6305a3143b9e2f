/*
 * Appends log lines to a file through a sink registered with the log. OpenFileSink prepares the
 * folder, moves a large file aside, opens the descriptor and hands a filled State to FileSink,
 * whose constructor starts delivery. From then on messages pass through AppendLine under the log's
 * lock until the destructor unregisters the sink. Problems while opening are logged as warnings,
 * since the lock is not held yet.
 */
#include "engine/core/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>

#include "engine/core/WallClock.h"

namespace engine::log {

struct FileSink::State {
  std::filesystem::path path;
  Level minimum = Level::Info;
  int fd = -1;
  int sinkId = 0;
  // Stays set once a write fails, so this sink drops all later lines.
  bool writeFailed = false;
};

namespace {

std::string UtcTimestamp(WallClock::TimePoint now) {
  const auto sinceEpoch = now.time_since_epoch();
  // floor rounds towards the past, which keeps the milliseconds in 0..999 even before the epoch:
  // -0.25 s becomes second -1 plus 750 ms.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count();
  const std::time_t whole = static_cast<std::time_t>(seconds.count());
  std::tm utc{};
  gmtime_r(&whole, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

std::string FormatLine(Level level, std::string_view message) {
  std::string line = UtcTimestamp(WallClock::Now());
  line += " [";
  line += LevelName(level);
  line += "] ";
  for (char c : message) {
    line.push_back(c);
    if (c == '\n') line += "  ";
  }
  line.push_back('\n');
  return line;
}

// Runs under the log's lock, so it must not log; a failure is reported once on stderr.
void AppendLine(FileSink::State& state, Level level, std::string_view message) {
  if (level < state.minimum || state.writeFailed) return;
  const std::string line = FormatLine(level, message);
  size_t written = 0;
  // write may take only part of the line, so the loop sends the rest, and a call interrupted by a
  // signal is repeated.
  while (written < line.size()) {
    const ssize_t n = ::write(state.fd, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so ENOSPC supplies the reason to print.
      const int writeError = n < 0 ? errno : ENOSPC;
      state.writeFailed = true;
      std::fprintf(stderr, "[error] writing the log file %s failed (%s); no more lines go to it\n",
                   state.path.c_str(), std::strerror(writeError));
      return;
    }
    written += static_cast<size_t>(n);
  }
}

void RotateIfLarge(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // A file that does not exist yet reports an error here, which simply means there is nothing to
  // rotate.
  if (error || size < kLogFileRotateBytes) return;
  std::filesystem::path older = path;
  older += ".1";
  std::filesystem::rename(path, older, error);
  if (error) Warning("log file " + path.string() + " could not be moved aside: " + error.message());
}

}  // namespace

FileSink::FileSink(std::unique_ptr<State> state) : state_(std::move(state)) {
  // The sink keeps a raw pointer to the heap-held State, valid because the destructor removes the
  // sink before state_ is freed.
  State* raw = state_.get();
  state_->sinkId = AddSink([raw](Level level, std::string_view message) { AppendLine(*raw, level, message); });
}

FileSink::~FileSink() {
  // Removing the sink takes the log's lock, so no line is being written once it returns.
  RemoveSink(state_->sinkId);
  ::close(state_->fd);
}

const std::filesystem::path& FileSink::Path() const noexcept { return state_->path; }

std::unique_ptr<FileSink> OpenFileSink(const std::filesystem::path& path, Level minimum) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  if (error) {
    Warning("log file " + path.string() + " could not be opened: creating its folder failed: " + error.message());
    return nullptr;
  }
  RotateIfLarge(path);
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Copied at once, because building the message could overwrite errno.
    const int openError = errno;
    Warning("log file " + path.string() + " could not be opened: " + std::strerror(openError));
    return nullptr;
  }
  auto state = std::make_unique<FileSink::State>();
  state->path = path;
  state->minimum = minimum;
  state->fd = fd;
  // The constructor is private and make_unique is no friend, so new is called here.
  return std::unique_ptr<FileSink>(new FileSink(std::move(state)));
}

}  // namespace engine::log
