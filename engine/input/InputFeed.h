#pragma once

#include "engine/core/FrameHooks.h"
#include "engine/window/InputQueue.h"

namespace engine {

class SdlEventPump;

// The frame loop's input hook: drains the platform's events (when there is a pump) and
// hands them, with any injected ones, to Input. A close request from the window asks the
// running Engine to quit. Resets Input when made and when destroyed, so that one run's
// pointer never leaks into the next. Main thread only; the pump must outlive the feed.
class InputFeed final : public FrameInput {
 public:
  explicit InputFeed(SdlEventPump* pump = nullptr);
  ~InputFeed() override;
  InputFeed(const InputFeed&) = delete;
  InputFeed& operator=(const InputFeed&) = delete;

  void Poll() override;
  [[nodiscard]] InputQueue& queue() noexcept { return queue_; }

 private:
  SdlEventPump* pump_;
  InputQueue queue_;
};

}  // namespace engine
