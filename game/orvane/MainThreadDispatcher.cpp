#include "game/orvane/MainThreadDispatcher.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "game/orvane/DispatcherDriver.h"
#include "game/orvane/InvalidOperationError.h"

namespace OrvaneSDK {
namespace {

engine::MainThreadDispatcher& Queue() {
  static engine::MainThreadDispatcher queue([](std::string_view message) {
    engine::log::Error("[OrvaneSDK] dispatch error: " + std::string(message));
  });
  return queue;
}

// Written only on the main thread; read by host threads deciding whether to queue.
std::atomic<std::thread::id> mainThreadId{};
std::atomic<bool> driverExists{false};
// Main thread only.
engine::Ref<DispatcherDriver> driver;

bool HasMainThread() { return mainThreadId.load() != std::thread::id{}; }

// One blocking dispatch, shared by the waiting host thread and the main-thread wrapper;
// whichever finishes last frees it. `error` is written before `done` is set under the
// mutex and read only after the wait has seen `done`.
struct BlockingWork {
  explicit BlockingWork(MainThreadDispatcher::Action work) : action(std::move(work)) {}

  void RunOnMainThread() {
    if (canceled.load() == 1) {
      SetDone();
      return;
    }
    try {
      action();
    } catch (...) {
      error = std::current_exception();
    }
    SetDone();
  }

  void SetDone() {
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    wake.notify_all();
  }

  bool WaitDone(int timeoutMilliseconds) {
    std::unique_lock lock(mutex);
    return wake.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), [this] { return done; });
  }

  std::atomic<int> canceled{0};
  std::mutex mutex;
  std::condition_variable wake;
  bool done = false;
  MainThreadDispatcher::Action action;
  std::exception_ptr error;
};

}  // namespace

bool MainThreadDispatcher::IsMainThread() { return mainThreadId.load() == std::this_thread::get_id(); }

bool MainThreadDispatcher::InitializeOnMainThread() {
  const std::thread::id current = std::this_thread::get_id();
  const std::thread::id recorded = mainThreadId.load();
  if (recorded != std::thread::id{} && recorded != current) return false;
  mainThreadId.store(current);
  if (driver) return true;

  DispatcherDriver* found = DispatcherDriver::FindLoaded();
  if (found == nullptr) {
    engine::GameObject* holder = engine::GameObject::Create(DispatcherDriver::ObjectName);
    engine::DontDestroyOnLoad(holder);
    found = holder->AddComponent<DispatcherDriver>();
  }
  driver = found;
  driverExists.store(found != nullptr);
  return found != nullptr;
}

void MainThreadDispatcher::EnsureExists() {
  if (!InitializeOnMainThread()) {
    engine::log::Error("[OrvaneSDK] dispatcher initialization requires engine main thread.");
  }
}

void MainThreadDispatcher::Enqueue(Action action) {
  if (!action) return;
  if (driverExists.load() && HasMainThread()) {
    Queue().Enqueue(std::move(action));
    return;
  }
  std::cerr << "[OrvaneSDK] dispatcher is not initialized; initialize OrvaneSdkHost on engine main thread before "
               "callbacks.\n";
}

void MainThreadDispatcher::EnqueueBlocking(Action action) {
  (void)TryEnqueueBlocking(std::move(action), MainThreadDispatchTimeoutMs);
}

bool MainThreadDispatcher::TryEnqueueBlocking(Action action, int timeoutMilliseconds) {
  if (!action) return true;
  if (IsMainThread()) {
    action();
    return true;
  }
  if (!driverExists.load() || !HasMainThread()) {
    throw InvalidOperationError("OrvaneSDK dispatcher is not initialized on engine main thread.");
  }

  auto work = std::make_shared<BlockingWork>(std::move(action));
  Queue().Enqueue([work] { work->RunOnMainThread(); });
  if (!work->WaitDone(timeoutMilliseconds)) {
    work->canceled.exchange(1);
    engine::log::Warning("[OrvaneSDK] main-thread dispatch timed out after " + std::to_string(timeoutMilliseconds) +
                         "ms (the engine main loop is probably paused); the queued work is discarded on resume");
    return false;
  }
  // The error is moved out so that the exception lives on only in this thread: the main
  // thread's copy of the work item may be the last to go, and must not free it under a
  // reader here.
  if (work->error) {
    throw InvalidOperationError("Engine main-thread dispatch failed.", std::exchange(work->error, nullptr));
  }
  return true;
}

void MainThreadDispatcher::Drain() { (void)Queue().Drain(); }

void MainThreadDispatcher::ForgetDriver(const DispatcherDriver* gone) noexcept {
  // The Ref already reads null from the Destroy call; the flag follows at OnDestroy, so
  // host threads stop queueing work that no driver would drain.
  if (!driver || driver.get() == gone) {
    driver.reset();
    driverExists.store(false);
  }
}

}  // namespace OrvaneSDK
