/*
 * Remembers the bound thread's id in an atomic, so that a thread can check itself against it.
 */
#include "engine/core/MainThread.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace engine {
namespace {

std::atomic<std::thread::id> mainThread{};

}  // namespace

void BindMainThread() noexcept { mainThread.store(std::this_thread::get_id()); }

void UnbindMainThread() noexcept { mainThread.store(std::thread::id{}); }

void RequireMainThread(const char* operation) {
  // A default-constructed id belongs to no running thread and means unbound, in which case the
  // check passes.
  const std::thread::id bound = mainThread.load();
  if (bound != std::thread::id{} && bound != std::this_thread::get_id()) {
    throw std::logic_error(std::string(operation) + " called off the main thread; queue the work to the main thread");
  }
}

}  // namespace engine
