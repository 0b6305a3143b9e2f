#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "game/direct/DirectCloudPendingStore.h"

namespace game {

// Decides when the game's cloud-save requests may reach the host. Every request is first
// recorded in the account's queue file (DirectCloudPendingStore); the queued reasons go to
// the host only while the gate is open: an account is bound, the host has reported ready,
// it has merged the account's remote save ("MERGING" then "IDLE" or "DIRTY"), nothing has
// failed and writes are not paused. A reason leaves the queue only after the host's
// markDirty and saveNow have returned for it, so nothing recorded is lost to a busy host,
// a closed gate or a killed app.
//
// A failure (Suspend, the states "ERROR" and "LOAD_UNCERTAIN", an unknown state, any error
// while recording or flushing) latches: the gate stays closed, while still recording, until
// BeginAttempt with a higher generation. Calls for another generation than the gate's do
// nothing. Errors are DirectCloudSaveError ("CLOUD_MAIN_THREAD_REQUIRED" and
// "CLOUD_ATTEMPT_ORDER" invalid operation, "CLOUD_STATE_UNKNOWN" invalid data), the store's
// errors, and whatever the host actions throw. Every operation must run on the thread that
// created the gate (the engine's main thread).
class DirectCloudWriteGate {
 public:
  using HostReasonAction = std::function<void(const std::string& reasons)>;
  using HostAction = std::function<void()>;

  // The three host actions: the host's MarkCloudDirty, SaveCloudNow and OnHostStop.
  DirectCloudWriteGate(DirectCloudPendingStore store, HostReasonAction markDirty, HostReasonAction saveNow,
                       HostAction hostStop);

  // A gate whose actions are the host bridge's own (the start-up flow's gate).
  [[nodiscard]] static DirectCloudWriteGate ForHost(DirectCloudPendingStore store);

  // Starts serving `account` for `newGeneration`, which must be above the current one; the
  // gate waits for ready and the merge again. A damaged queue file fails here and leaves the
  // gate failed and without account.
  void BeginAttempt(const std::string& account, std::int64_t newGeneration);
  void OnReady(std::int64_t generation);
  // A "CloudSyncStateChanged" state from the host.
  void OnCloudState(std::string_view state, std::int64_t generation);
  // Records a queue reason (see MapBusinessReason) and sends what is queued if the gate is open.
  void RequestBusinessSave(std::string_view reason, std::int64_t generation);
  void RequestMarkDirty(std::string_view reason, std::int64_t generation);
  // The app is pausing or quitting: queues "host_stop" and, with the gate open, lets the host
  // stop before the reason is forgotten.
  void OnHostStop(std::int64_t generation);
  // Closes the gate until the next BeginAttempt.
  void Suspend();
  void PauseWrites();
  void ResumeWrites();

  // True when `generation` is the one this gate serves and an account is bound.
  [[nodiscard]] bool Accept(std::int64_t generation) const;
  [[nodiscard]] bool IsOpen() const;
  [[nodiscard]] bool FailureLatched() const;

  // The queue reason of a business save reason: "payment" and "redeem" stay,
  // "level_completed" becomes "level_complete", any other reason containing "reward" becomes
  // "claim", everything else (the empty reason too) "resource_change".
  [[nodiscard]] static std::string_view MapBusinessReason(std::string_view reason) noexcept;

  [[nodiscard]] const std::optional<std::string>& Account() const noexcept { return account; }
  [[nodiscard]] std::int64_t Generation() const noexcept { return generation; }

 private:
  void RequireCreatingThread() const;
  [[nodiscard]] bool Open() const noexcept;
  void Latch() noexcept;
  void RecomputeAndFlush();
  void SubmitPending();

  DirectCloudPendingStore store;
  HostReasonAction markDirty;
  HostReasonAction saveNow;
  HostAction hostStop;
  std::thread::id threadId;
  std::optional<std::string> account;
  std::int64_t generation = 0;
  bool ready = false;
  bool mergeSeen = false;
  bool merged = false;
  bool failed = false;
  bool submitting = false;
  bool suspended = false;
};

}  // namespace game
