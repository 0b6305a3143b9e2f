/*
 * Runs started routines across frames by parking each waiting one in a list and resuming it when a
 * pass finds it due. Start runs a routine at once; its waits arrive through ParkRoutine and Park,
 * which choose the frame, fixed-step or end-of-frame list. The matching pass goes through RunList
 * and Resume until the root coroutine is done or stopped. Finish then frees the coroutine frame
 * and unlinks the task from its owner, but the task object itself must stay until no list points
 * to it.
 */
#include "engine/routine/RoutineScheduler.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

RoutineScheduler* currentScheduler = nullptr;

// Waits compare with a little slack so that 30 frames of 1/60 s reach 0.5 s despite
// the rounding of the running sum.
constexpr double kTimeSlack = 1e-9;

}  // namespace

void ParkRoutine(Routine::Handle handle, RoutineWait wait, double seconds, std::function<bool()> predicate,
                 bool resumeWhenFalse) {
  RoutineScheduler* scheduler = RoutineScheduler::Current();
  if (scheduler == nullptr) throw std::logic_error("a routine waited while no Engine is running");
  scheduler->Park(handle, wait, seconds, std::move(predicate), resumeWhenFalse);
}

RoutineScheduler::RoutineScheduler() {
  if (currentScheduler != nullptr) throw std::logic_error("only one RoutineScheduler may exist at a time");
  currentScheduler = this;
}

// Tasks already finished are still listed until a pass meets them, so they only need deleting; a
// second Finish would lower liveCount_ twice.
RoutineScheduler::~RoutineScheduler() {
  for (auto* list : {&framePass_, &fixedPass_, &endOfFramePass_}) {
    for (RoutineTask* task : *list) {
      if (!task->finished) Finish(*task);
      delete task;
    }
    list->clear();
  }
  currentScheduler = nullptr;
}

RoutineScheduler* RoutineScheduler::Current() noexcept { return currentScheduler; }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine, std::string_view name) {
  RequireMainThread("StartRoutine");
  if (!routine.valid()) return {};
  auto* task = new RoutineTask;
  task->id = nextId_++;
  task->name = std::string(name);
  task->owner = &owner;
  task->root = routine.Release();
  task->current = task->root;
  // Nested routines copy this pointer from the routine awaiting them, which is how Park finds the
  // task from any depth.
  task->root.promise().task = task;
  task->nextOfOwner = owner.routines_;
  if (owner.routines_ != nullptr) owner.routines_->previousOfOwner = task;
  // Linked before the first Resume, since the routine may stop itself or its owner's routines
  // during that run.
  owner.routines_ = task;
  ++liveCount_;
  // Taken before Resume, which deletes the task if the routine ends without waiting. The caller
  // then still gets a non-empty handle.
  const RoutineHandle handle{task->id};
  Resume(*task);
  return handle;
}

void RoutineScheduler::Stop(RoutineTask& task) {
  if (task.finished) return;
  if (task.executing) {
    // The routine stopped itself (or an owner it runs on was destroyed from inside
    // it): it ends at its next suspension, where the frame can be freed safely.
    task.stopRequested = true;
    return;
  }
  Finish(task);
  // A listed task is left for its pass to delete, because the list still holds the pointer.
  if (!task.inList) delete &task;
}

void RoutineScheduler::StopAllOf(Component& owner) {
  RoutineTask* task = owner.routines_;
  while (task != nullptr) {
    // Read first, as Stop clears the links and may delete the task.
    RoutineTask* next = task->nextOfOwner;
    Stop(*task);
    task = next;
  }
}

void RoutineScheduler::Park(Routine::Handle handle, RoutineWait wait, double seconds,
                            std::function<bool()> predicate, bool resumeWhenFalse) {
  RoutineTask* task = handle.promise().task;
  if (task == nullptr) throw std::logic_error("a routine waited without having been started");
  // The handle is the innermost waiting frame, so resuming continues there and not in the root.
  task->current = handle;
  // Not listed again: Resume finishes the task once control is back there.
  if (task->stopRequested) return;
  task->wait = wait;
  task->parkedFrame = Time::frameCount();
  // A wait begun during step 7 stores 7 and is first due in step 8's pass.
  task->parkedFixedStep = currentFixedStep_;
  task->predicate = std::move(predicate);
  task->resumeWhenFalse = resumeWhenFalse;
  switch (wait) {
    case RoutineWait::GameSeconds: task->resumeAt = Time::time() + seconds; break;
    case RoutineWait::RealSeconds: task->resumeAt = Time::frameRealtime() + seconds; break;
    default: task->resumeAt = 0.0; break;
  }
  task->inList = true;
  switch (wait) {
    case RoutineWait::EndOfFrame: endOfFramePass_.push_back(task); break;
    case RoutineWait::NextFixedStep: fixedPass_.push_back(task); break;
    default: framePass_.push_back(task); break;
  }
}

void RoutineScheduler::Resume(RoutineTask& task) {
  task.executing = true;
  task.current.resume();
  task.executing = false;
  if (task.stopRequested || task.root.done()) {
    // Must come before Finish, which destroys the promise holding the exception and clears the
    // owner named in the log. Exceptions of nested routines arrive here only if the routines
    // awaiting them let them through.
    if (task.root.done() && task.root.promise().exception) LogFailure(task, task.root.promise().exception);
    Finish(task);
    if (!task.inList) delete &task;
  }
}

void RoutineScheduler::Finish(RoutineTask& task) {
  task.finished = true;
  task.predicate = nullptr;
  // Destroying the root also frees nested frames, since each awaiter inside a frame owns the
  // routine it waits for.
  if (task.root) task.root.destroy();
  task.root = nullptr;
  task.current = nullptr;
  Component* owner = task.owner;
  if (task.previousOfOwner != nullptr) task.previousOfOwner->nextOfOwner = task.nextOfOwner;
  if (task.nextOfOwner != nullptr) task.nextOfOwner->previousOfOwner = task.previousOfOwner;
  if (owner != nullptr && owner->routines_ == &task) owner->routines_ = task.nextOfOwner;
  task.previousOfOwner = task.nextOfOwner = nullptr;
  task.owner = nullptr;
  --liveCount_;
}

void RoutineScheduler::LogFailure(const RoutineTask& task, std::exception_ptr error) const {
  std::string what = "unknown exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  const std::string name = task.name.empty() ? "<unnamed>" : task.name;
  const std::string ownerName = task.owner != nullptr && task.owner->gameObject() != nullptr
                                    ? task.owner->gameObject()->name()
                                    : "<no object>";
  log::Error("Routine '" + name + "' on '" + ownerName + "' ended by an exception: " + what);
}

template <typename DuePredicate>
void RoutineScheduler::RunList(std::vector<RoutineTask*>& list, DuePredicate isDue) {
  // Routines parked during this pass land in `list` again and wait for the next pass.
  std::vector<RoutineTask*> running;
  // The two swaps move the tasks into running and give list the emptied scratch buffer, so the
  // vectors' memory is reused from pass to pass.
  running.swap(scratch_);
  running.swap(list);
  for (RoutineTask* task : running) {
    // Stopped while parked, perhaps by a routine earlier in this pass; this was the last list
    // entry for it.
    if (task->finished) {
      delete task;
      continue;
    }
    bool due = false;
    try {
      // A condition that throws ends its routine, like an exception from the routine itself.
      due = isDue(*task);
    } catch (...) {
      LogFailure(*task, std::current_exception());
      Finish(*task);
      delete task;
      continue;
    }
    if (!due) {
      list.push_back(task);
      continue;
    }
    // Cleared before resuming so that Resume deletes the task if it ends; waiting again sets it
    // anew. The task must not be touched after Resume.
    task->inList = false;
    task->predicate = nullptr;
    Resume(*task);
  }
  running.clear();
  scratch_.swap(running);
}

bool RoutineScheduler::IsDue(RoutineTask& task, std::int64_t frame) {
  // Even a wait of zero seconds lasts until a later frame, and a condition is not evaluated in the
  // frame it was parked.
  if (frame <= task.parkedFrame) return false;
  switch (task.wait) {
    case RoutineWait::NextFrame: return true;
    case RoutineWait::GameSeconds: return Time::time() + kTimeSlack >= task.resumeAt;
    case RoutineWait::RealSeconds: return Time::frameRealtime() + kTimeSlack >= task.resumeAt;
    // With resumeWhenFalse set, the routine goes on once the predicate returns false; otherwise
    // once it returns true.
    case RoutineWait::Condition: return task.predicate() != task.resumeWhenFalse;
    default: return true;
  }
}

void RoutineScheduler::RunFramePass(std::int64_t frame) {
  RunList(framePass_, [this, frame](RoutineTask& task) { return IsDue(task, frame); });
}

void RoutineScheduler::BeginFixedStep(std::int64_t fixedStep) noexcept { currentFixedStep_ = fixedStep; }

void RoutineScheduler::RunFixedStepPass(std::int64_t fixedStep) {
  RunList(fixedPass_, [fixedStep](RoutineTask& task) { return fixedStep > task.parkedFixedStep; });
}

void RoutineScheduler::RunEndOfFramePass(std::int64_t frame) {
  // Uses >= so that a wait parked in frame 10 ends in frame 10. A routine that waits again during
  // the pass is held back by RunList's swap, not by this comparison.
  RunList(endOfFramePass_, [frame](RoutineTask& task) { return frame >= task.parkedFrame; });
}

}  // namespace engine
