#pragma once

#include <functional>

namespace OrvaneSDK {

class DispatcherDriver;

// Moves host-thread work onto the game's main thread. The main thread is the one that
// first initialises the dispatcher successfully and never changes afterwards; the queue
// is drained completely each frame by the DispatcherDriver. Enqueue and TryEnqueueBlocking
// may be called from any thread; InitializeOnMainThread and EnsureExists only from the
// main thread (another thread is refused).
class MainThreadDispatcher {
 public:
  using Action = std::function<void()>;

  MainThreadDispatcher() = delete;

  static constexpr int MainThreadDispatchTimeoutMs = 10000;

  // Records the calling thread as the main thread and makes sure a driver exists: an
  // active one in the loaded scenes, or a new one on a surviving object named
  // "OrvaneSdkDispatcher". False, doing nothing, on any thread but the recorded one.
  [[nodiscard]] static bool InitializeOnMainThread();
  // InitializeOnMainThread, logging an error when it is refused.
  static void EnsureExists();

  // Queues the action for the next drain; never blocks on running work. Without a driver
  // or a recorded main thread the action is dropped with a line on standard error.
  static void Enqueue(Action action);
  // TryEnqueueBlocking with the default wait, result ignored.
  static void EnqueueBlocking(Action action);
  // Runs the action on the main thread and waits for it at most timeoutMilliseconds of
  // real time. On the main thread the action runs inline (its exceptions propagate).
  // Returns false on timeout, after which the queued action is skipped when reached.
  // Throws InvalidOperationError when the dispatcher is not initialised, and
  // "Engine main-thread dispatch failed." wrapping whatever the action threw.
  [[nodiscard]] static bool TryEnqueueBlocking(Action action, int timeoutMilliseconds);

  [[nodiscard]] static bool IsMainThread();

 private:
  friend class DispatcherDriver;

  // Runs queued actions until the queue is empty, including work added meanwhile; a
  // failing action is logged and the rest still run.
  static void Drain();
  static void ForgetDriver(const DispatcherDriver* driver) noexcept;
};

}  // namespace OrvaneSDK
