#pragma once

#include <string_view>

namespace game {

// Tells whether a cloud save started at sign-out has finished cleanly, from the host's
// "CloudSyncStateChanged" states: "SAVING" then "IDLE" completes it, "DIRTY" undoes the
// completion, and any state other than "SAVING", "IDLE" or "DIRTY" fails it for good (until
// Begin). Main thread only.
class DirectCloudLogoutBarrier {
 public:
  void Begin() noexcept;
  void OnCloudState(std::string_view state) noexcept;

  [[nodiscard]] bool Completed() const noexcept { return completed; }
  [[nodiscard]] bool Failed() const noexcept { return failed; }

 private:
  bool saving = false;
  bool completed = false;
  bool failed = false;
};

}  // namespace game
