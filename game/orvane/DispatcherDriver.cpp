/*
 * Keeps the woken drivers in a list that FindLoaded searches, and drains the dispatcher's queue on
 * each Update.
 */
#include "game/orvane/DispatcherDriver.h"

#include <algorithm>
#include <vector>

#include "game/orvane/MainThreadDispatcher.h"

namespace OrvaneSDK {
namespace {

// Awoken drivers not yet destroyed, in wake order. Main thread only.
std::vector<DispatcherDriver*>& LiveDrivers() {
  static std::vector<DispatcherDriver*> drivers;
  return drivers;
}

}  // namespace

DispatcherDriver* DispatcherDriver::FindLoaded() {
  for (DispatcherDriver* candidate : LiveDrivers()) {
    if (candidate->isActiveAndEnabled()) return candidate;
  }
  return nullptr;
}

void DispatcherDriver::Awake() { LiveDrivers().push_back(this); }

void DispatcherDriver::Update() { MainThreadDispatcher::Drain(); }

void DispatcherDriver::OnDestroy() {
  // The driver leaves the list before the dispatcher forgets it, so a later FindLoaded cannot
  // return a destroyed object.
  auto& drivers = LiveDrivers();
  drivers.erase(std::remove(drivers.begin(), drivers.end(), this), drivers.end());
  MainThreadDispatcher::ForgetDriver(this);
}

}  // namespace OrvaneSDK
