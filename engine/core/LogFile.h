#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/Log.h"

namespace engine::log {

// A log sink that appends one timestamped line per message to a file:
//   2025-03-01T09:30:00.125Z [warning] message
// Times come from engine::WallClock in UTC. Continuation lines of a multi-line message are
// indented by two spaces so that every record starts with its time. Each line is written
// with one append so that it reaches the file even if the process dies right after; lines
// from several threads never interleave (sinks run under the log's lock).
class FileSink {
 public:
  ~FileSink();  // stops receiving lines first, then closes the file
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const noexcept;

  struct State;

 private:
  friend std::unique_ptr<FileSink> OpenFileSink(const std::filesystem::path&, Level);
  explicit FileSink(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The file name of the game's log inside the data folder.
inline constexpr const char* kLogFileName = "vantaro.log";

// A file at least this large when opened is moved aside to the same path plus ".1"
// (replacing an older one), so a log never grows without bound across sessions.
inline constexpr std::uintmax_t kLogFileRotateBytes = 4u * 1024u * 1024u;

// Opens (creating the folder and the file, owner read/write only) and starts appending
// lines of at least `minimum` level. A file that cannot be opened is not fatal: one warning
// naming the path and the reason is logged and nullptr is returned.
[[nodiscard]] std::unique_ptr<FileSink> OpenFileSink(const std::filesystem::path& path, Level minimum = Level::Info);

}  // namespace engine::log
