/*
 * Holds one armed name and an optional observer, both consulted by CrashPoint on each pass. The
 * atomics let an unarmed pass skip the mutex, which guards the name itself.
 */
#include "engine/core/CrashPoints.h"

#include <atomic>
#include <csignal>
#include <mutex>

namespace engine {
namespace {

std::atomic<bool> anyArmed{false};
std::atomic<CrashPointObserver> observer{nullptr};
std::mutex armedMutex;
std::string armedName;

}  // namespace

void ArmCrashPoint(std::string_view name) {
  std::lock_guard lock(armedMutex);
  armedName = std::string(name);
  anyArmed.store(!armedName.empty(), std::memory_order_relaxed);
}

void DisarmCrashPoint() { ArmCrashPoint({}); }

std::string ArmedCrashPoint() {
  std::lock_guard lock(armedMutex);
  return armedName;
}

void CrashPoint(std::string_view name) {
  // Called before the lock is taken, so the observer may itself call ArmCrashPoint without
  // deadlock, even for the point now being passed.
  if (CrashPointObserver watch = observer.load(std::memory_order_acquire)) watch(name);
  if (!anyArmed.load(std::memory_order_relaxed)) return;
  bool hit = false;
  {
    std::lock_guard lock(armedMutex);
    hit = armedName == name;
  }
  if (hit) std::raise(SIGKILL);
}

bool CrashPointsWatched() noexcept {
  return anyArmed.load(std::memory_order_relaxed) || observer.load(std::memory_order_acquire) != nullptr;
}

void SetCrashPointObserver(CrashPointObserver watch) { observer.store(watch, std::memory_order_release); }

}  // namespace engine
