#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/routine/Wait.h"

namespace engine {

class Component;

// One started routine. Owned by the scheduler; linked into its owner's list.
struct RoutineTask {
  std::uint64_t id = 0;
  std::string name;
  Component* owner = nullptr;
  Routine::Handle root;
  Routine::Handle current;  // the innermost frame, where the routine resumes
  RoutineTask* previousOfOwner = nullptr;
  RoutineTask* nextOfOwner = nullptr;

  RoutineWait wait = RoutineWait::NextFrame;
  double resumeAt = 0.0;
  std::int64_t parkedFrame = 0;
  std::int64_t parkedFixedStep = 0;
  std::function<bool()> predicate;
  bool resumeWhenFalse = false;

  bool executing = false;
  bool finished = false;  // ended, stopped or failed; the frame is already freed
  bool stopRequested = false;
  bool inList = false;
};

// Runs the routines of one Engine. The Engine calls the passes at their points of the
// frame; components start and stop routines through their own methods.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // The scheduler of the running Engine; nullptr when there is none.
  [[nodiscard]] static RoutineScheduler* Current() noexcept;

  RoutineHandle Start(Component& owner, Routine routine, std::string_view name);
  void Stop(RoutineTask& task);
  void StopAllOf(Component& owner);

  // Frame points, with the frame counter and fixed-step counter the waits compare to.
  void RunFramePass(std::int64_t frame);
  // Called before the FixedUpdate pass of each fixed step, numbered from 1.
  void BeginFixedStep(std::int64_t fixedStep) noexcept;
  void RunFixedStepPass(std::int64_t fixedStep);
  void RunEndOfFramePass(std::int64_t frame);

  void Park(Routine::Handle handle, RoutineWait wait, double seconds, std::function<bool()> predicate,
            bool resumeWhenFalse);

  [[nodiscard]] std::size_t LiveCount() const noexcept { return liveCount_; }

 private:
  void Resume(RoutineTask& task);
  void Finish(RoutineTask& task);
  void LogFailure(const RoutineTask& task, std::exception_ptr error) const;
  [[nodiscard]] bool IsDue(RoutineTask& task, std::int64_t frame);
  template <typename DuePredicate>
  void RunList(std::vector<RoutineTask*>& list, DuePredicate isDue);

  std::vector<RoutineTask*> framePass_;
  std::vector<RoutineTask*> fixedPass_;
  std::vector<RoutineTask*> endOfFramePass_;
  std::vector<RoutineTask*> scratch_;
  std::uint64_t nextId_ = 1;
  std::size_t liveCount_ = 0;
  std::int64_t currentFixedStep_ = 0;
};

}  // namespace engine
