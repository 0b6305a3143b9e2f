/*
 * Runs posted tasks one after another on a thread the object owns. Post queues a task under mutex_
 * and wakes Run, which takes the oldest one and executes it with the mutex released, so a task may
 * itself post more.
 */
#include "platform/host/HostWorker.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/crypto/SecureRandom.h"

namespace platform::host {

// thread_ is the last member declared, so the mutex, queue and flags are ready before Run uses
// them.
HostWorker::HostWorker() : thread_([this] {
  Run();
  engine::ReleaseThreadCryptoState();
}) {}

HostWorker::~HostWorker() { Stop(); }

void HostWorker::Post(Task task) {
  if (!task) return;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.push_back(std::move(task));
  }
  changed_.notify_all();
}

bool HostWorker::Idle() const {
  std::lock_guard lock(mutex_);
  return tasks_.empty() && !running_;
}

void HostWorker::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    tasks_.clear();
  }
  changed_.notify_all();
  if (!thread_.joinable()) return;
  // A thread cannot join itself, so a Stop that comes from within a task detaches instead.
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void HostWorker::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    if (stopping_) return;
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    // Set under the same lock as the pop, so Idle never reports true between taking a task and
    // running it.
    running_ = true;
    lock.unlock();
    try {
      task();
    } catch (const std::exception& error) {
      engine::log::Error(std::string("[OrvaneSdkHost stand-in] worker task failed: ") + error.what());
    }
    lock.lock();
    running_ = false;
  }
}

}  // namespace platform::host
