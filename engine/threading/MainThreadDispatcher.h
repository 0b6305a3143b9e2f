#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>

namespace engine {

// Moves work from other threads onto the main thread: a FIFO guarded by one lock.
// Enqueue may be called from any thread; Drain only from the main thread, once per frame.
class MainThreadDispatcher {
 public:
  using Work = std::function<void()>;
  // Told the message of an exception that escaped a work item; runs on the draining thread.
  using FailureReporter = std::function<void(std::string_view message)>;

  // Failures are logged as errors "main-thread work failed: " + message.
  MainThreadDispatcher();
  explicit MainThreadDispatcher(FailureReporter reportFailure);
  MainThreadDispatcher(const MainThreadDispatcher&) = delete;
  MainThreadDispatcher& operator=(const MainThreadDispatcher&) = delete;

  // Empty work is ignored. Never blocks on running work.
  void Enqueue(Work work);

  // Runs queued work in order until the queue is empty, including work that is enqueued
  // while draining (by a work item or by another thread). The lock is released while each
  // item runs, so work may enqueue more work. An exception from one item is reported and
  // the rest still run. Returns how many items ran.
  std::size_t Drain();

  [[nodiscard]] std::size_t Pending() const;

 private:
  void Report(std::string_view message) noexcept;

  mutable std::mutex mutex_;
  std::deque<Work> queue_;
  FailureReporter reportFailure_;
};

}  // namespace engine
