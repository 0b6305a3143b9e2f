/*
 * Collects callbacks under mutex_ and runs them on the thread that calls Drain, handing failures
 * to reportFailure_.
 */
#include "engine/threading/MainThreadDispatcher.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

MainThreadDispatcher::MainThreadDispatcher()
    : MainThreadDispatcher([](std::string_view message) {
        log::Error("main-thread work failed: " + std::string(message));
      }) {}

MainThreadDispatcher::MainThreadDispatcher(FailureReporter reportFailure) : reportFailure_(std::move(reportFailure)) {}

void MainThreadDispatcher::Enqueue(Work work) {
  // Calling an empty std::function would throw in Drain.
  if (!work) return;
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

std::size_t MainThreadDispatcher::Drain() {
  std::size_t ran = 0;
  for (;;) {
    // Declared inside the loop so that each item and its captures are destroyed, with the lock
    // released, before the next is taken.
    Work work;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return ran;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    ++ran;
    try {
      work();
    } catch (const std::exception& error) {
      Report(error.what());
    } catch (...) {
      Report("unknown exception");
    }
  }
}

void MainThreadDispatcher::Report(std::string_view message) noexcept {
  // A reporter that fails itself must not stop the rest of the queue from running.
  try {
    // An empty reporter throws here as well and is swallowed the same way.
    reportFailure_(message);
  } catch (...) {
  }
}

std::size_t MainThreadDispatcher::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace engine
