#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include "engine/core/Engine.h"

namespace orvane_test {

// Work on a thread of its own, standing for a host thread. The main thread steps frames
// until it has finished; the bound only turns a deadlock into a failure.
class HostThread {
 public:
  explicit HostThread(std::function<void()> work)
      : thread_([this, work = std::move(work)] {
          work();
          finished_.store(true);
        }) {}
  ~HostThread() {
    if (thread_.joinable()) thread_.join();
  }
  HostThread(const HostThread&) = delete;
  HostThread& operator=(const HostThread&) = delete;

  // Returns whether the work finished within the bound.
  bool StepFramesUntilFinished(engine::Engine& engine, long maxFrames = 50'000'000) {
    for (long frame = 0; frame < maxFrames && !finished_.load(); ++frame) {
      engine.StepFrame();
      std::this_thread::yield();
    }
    const bool finished = finished_.load();
    if (finished) thread_.join();
    return finished;
  }

 private:
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace orvane_test
