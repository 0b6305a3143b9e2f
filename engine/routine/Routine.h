#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

struct RoutineTask;
class RoutinePromise;

// A routine: a coroutine that runs across frames on the main thread, written as
//   Routine Blink(...) { ...; co_await WaitForSeconds(0.5f); ... }
// It does nothing until started with Component::StartRoutine (then it runs at once up
// to its first suspension) or awaited from another routine (then the awaiting routine
// waits until this one has finished; an exception thrown inside reaches the awaiting
// routine). A Routine that is never started frees its frame when it goes away.
// Write routines as functions or member functions of the owning component: the
// captures of a lambda live in the lambda object, which is gone long before the
// routine ends (a capture-less lambda called at once is fine).
class Routine {
 public:
  using promise_type = RoutinePromise;
  using Handle = std::coroutine_handle<RoutinePromise>;

  Routine() noexcept = default;
  explicit Routine(Handle handle) noexcept : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  [[nodiscard]] bool valid() const noexcept { return static_cast<bool>(handle_); }
  [[nodiscard]] Handle Release() noexcept { return std::exchange(handle_, nullptr); }

  class NestedAwaiter;
  NestedAwaiter operator co_await() && noexcept;

 private:
  void Reset() noexcept {
    if (handle_) handle_.destroy();
    handle_ = nullptr;
  }

  Handle handle_;
};

class RoutinePromise {
 public:
  Routine get_return_object() noexcept { return Routine(Routine::Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() const noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    // A nested routine hands control straight back to the routine awaiting it.
    std::coroutine_handle<> await_suspend(Routine::Handle finished) const noexcept {
      auto continuation = finished.promise().continuation;
      return continuation ? continuation : std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() const noexcept { return {}; }

  void return_void() const noexcept {}
  void unhandled_exception() noexcept { exception = std::current_exception(); }

  RoutineTask* task = nullptr;           // the started routine this frame runs for
  std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
  std::exception_ptr exception;
};

class Routine::NestedAwaiter {
 public:
  explicit NestedAwaiter(Handle inner) noexcept : inner_(inner) {}
  NestedAwaiter(const NestedAwaiter&) = delete;
  NestedAwaiter& operator=(const NestedAwaiter&) = delete;
  ~NestedAwaiter() {
    if (inner_) inner_.destroy();
  }

  bool await_ready() const noexcept { return !inner_ || inner_.done(); }
  std::coroutine_handle<> await_suspend(Handle outer) noexcept {
    inner_.promise().task = outer.promise().task;
    inner_.promise().continuation = outer;
    return inner_;
  }
  void await_resume() const {
    if (inner_ && inner_.promise().exception) std::rethrow_exception(inner_.promise().exception);
  }

 private:
  Handle inner_;
};

inline Routine::NestedAwaiter Routine::operator co_await() && noexcept { return NestedAwaiter(Release()); }

}  // namespace engine
