#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::host {

// The stand-in's own thread: tasks run one at a time in the order given. A task may block
// (a snapshot call waits for the game's main thread), so nothing that must answer at once
// runs here. Stopping waits for the running task and drops the rest.
class HostWorker {
 public:
  using Task = std::function<void()>;

  HostWorker();
  ~HostWorker();
  HostWorker(const HostWorker&) = delete;
  HostWorker& operator=(const HostWorker&) = delete;

  // Any thread, tasks included. An exception escaping a task is logged.
  void Post(Task task);
  // No task waiting and none running.
  [[nodiscard]] bool Idle() const;
  void Stop();

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Task> tasks_;
  bool running_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform::host
