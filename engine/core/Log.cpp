/*
 * Sends each line to standard error and to the registered sinks through one process-wide registry,
 * whose mutex guards the sink list, the ids and the minimum level. Write holds that mutex across
 * the sink calls, so sinks receive one line at a time and must not call back into Write, AddSink
 * or RemoveSink. Capture is such a sink, registered for its own lifetime.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine::log {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::pair<int, Sink>> sinks;
  int nextId = 1;
  Level stderrMinimum = Level::Info;
};

// Built on first use, so code running during static initialisation can already log.
Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

std::string_view LevelName(Level level) noexcept {
  switch (level) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "unknown";
}

void Write(Level level, std::string_view message) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  if (level >= registry.stderrMinimum) {
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LevelName(level).size()), LevelName(level).data(),
                 static_cast<int>(message.size()), message.data());
  }
  for (auto& [id, sink] : registry.sinks) sink(level, message);
}

void SetStderrMinimumLevel(Level level) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  registry.stderrMinimum = level;
}

int AddSink(Sink sink) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  const int id = registry.nextId++;
  registry.sinks.emplace_back(id, std::move(sink));
  return id;
}

void RemoveSink(int id) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  std::erase_if(registry.sinks, [id](const auto& entry) { return entry.first == id; });
}

// sinkId_ is declared last, so mutex_ and lines_ already exist when the sink can first be called.
Capture::Capture()
    : sinkId_(AddSink([this](Level, std::string_view message) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(message);
      })) {}

Capture::~Capture() { RemoveSink(sinkId_); }

std::vector<std::string> Capture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool Capture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int Capture::Count(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
    return line.find(fragment) != std::string::npos;
  }));
}

void Capture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine::log
