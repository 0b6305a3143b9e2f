#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

[[nodiscard]] std::string_view LevelName(Level level) noexcept;

// Thread-safe. Every line goes to each sink in the order they were added; the standard
// error sink is present from the start and honours the minimum level.
void Write(Level level, std::string_view message);

inline void Debug(std::string_view message) { Write(Level::Debug, message); }
inline void Info(std::string_view message) { Write(Level::Info, message); }
inline void Warning(std::string_view message) { Write(Level::Warning, message); }
inline void Error(std::string_view message) { Write(Level::Error, message); }

// Lines below this level are not written to standard error (sinks still see them).
void SetStderrMinimumLevel(Level level);

using Sink = std::function<void(Level, std::string_view)>;

// A sink must not log itself; it is called with the log lock held.
[[nodiscard]] int AddSink(Sink sink);
void RemoveSink(int id);

// Records every line written while it lives. Tests use it to assert on messages.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  [[nodiscard]] std::vector<std::string> Lines() const;
  [[nodiscard]] bool Contains(std::string_view fragment) const;
  [[nodiscard]] int Count(std::string_view fragment) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int sinkId_;
};

}  // namespace engine::log
