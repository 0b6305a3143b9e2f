/*
 * Ties a component to its game object, the world and the routine scheduler. Name and transform are
 * read through gameObject_, while SetEnabled and StartRoutine check the state here and then hand
 * the work over. The stop and query methods walk the list headed by routines_; a task whose stop
 * was requested can still be linked there, so they treat it as already stopped.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

Component::~Component() {
  if (routines_ != nullptr) StopAllRoutines();
}

Transform* Component::transform() const noexcept {
  return gameObject_ != nullptr ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
  // Static, so the returned reference stays valid when there is no object to name.
  static const std::string unattached;
  return gameObject_ != nullptr ? gameObject_->name() : unattached;
}

void Component::SetEnabled(bool enabled) {
  World* world = World::Current();
  if (world == nullptr || gameObject_ == nullptr) {
    enabled_ = enabled;
    return;
  }
  world->SetComponentEnabled(*this, enabled);
}

// Inside an AwakeBatch an enabled component on an active object still reads false, because live_
// waits for OnEnable.
bool Component::isActiveAndEnabled() const noexcept { return live_ && !IsDestroyed(); }

RoutineHandle Component::StartRoutine(Routine routine, std::string_view name) {
  RoutineScheduler* scheduler = RoutineScheduler::Current();
  const std::string label = name.empty() ? "<unnamed>" : std::string(name);
  if (scheduler == nullptr) {
    log::Error("StartRoutine: refused routine '" + label + "': no Engine is running");
    return {};
  }
  if (IsDestroyed() || gameObject_ == nullptr || !gameObject_->activeInHierarchy()) {
    // this->name() is spelled out because the parameter hides the method; it also copes with a
    // null gameObject_.
    log::Error("StartRoutine: refused routine '" + label + "' on '" + this->name() +
               "': the object is inactive or destroyed");
    return {};
  }
  // Passes name, not label, so the placeholder for an empty name stays in the log.
  return scheduler->Start(*this, std::move(routine), name);
}

bool Component::StopRoutine(RoutineHandle handle) {
  if (!handle) return false;
  for (RoutineTask* task = routines_; task != nullptr; task = task->nextOfOwner) {
    if (task->id == handle.id) {
      if (task->stopRequested) return false;
      RoutineScheduler::Current()->Stop(*task);
      return true;
    }
  }
  return false;
}

bool Component::StopRoutine(std::string_view name) {
  bool stopped = false;
  RoutineTask* task = routines_;
  while (task != nullptr) {
    // Read before Stop, which may free the task along with its link.
    RoutineTask* next = task->nextOfOwner;
    if (task->name == name && !task->stopRequested) {
      RoutineScheduler::Current()->Stop(*task);
      stopped = true;
    }
    task = next;
  }
  return stopped;
}

void Component::StopAllRoutines() {
  if (routines_ == nullptr) return;
  if (RoutineScheduler* scheduler = RoutineScheduler::Current()) scheduler->StopAllOf(*this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  for (const RoutineTask* task = routines_; task != nullptr; task = task->nextOfOwner) {
    if (task->id == handle.id) return !task->stopRequested;
  }
  return false;
}

int Component::RunningRoutineCount() const {
  int count = 0;
  for (const RoutineTask* task = routines_; task != nullptr; task = task->nextOfOwner) {
    if (!task->stopRequested) ++count;
  }
  return count;
}

}  // namespace engine
