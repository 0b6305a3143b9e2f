#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/host/HostStandIn.h"

namespace platform::host {

// What a test (or `vantaro scenario`) does to the stand-in: plays the player on its
// screens and injects the faults a phone host shows. Every Wait* polls with a time limit
// and says whether the condition came true, so a test never sleeps blindly.
class HostStandInScript {
 public:
  explicit HostStandInScript(std::shared_ptr<HostStandIn> host);

  // ---- The player on the stand-in's screens.
  void ChooseAccount(const std::string& userId) { host_->ChooseAccount(userId); }
  void AcceptTerms() { host_->AcceptTerms(); }
  void ApprovePurchase() { host_->DecideStorePurchase(HostStoreDecision::Approve); }
  void CancelPurchase() { host_->DecideStorePurchase(HostStoreDecision::Cancel); }
  void PendPurchase() { host_->DecideStorePurchase(HostStoreDecision::Pend); }
  void FailPurchase() { host_->DecideStorePurchase(HostStoreDecision::Fail); }

  // ---- Event faults, each for the next event of that name.
  void DelayEvent(const std::string& event, std::chrono::milliseconds delay) { host_->Outbox().DelayNext(event, delay); }
  void DeliverTwice(const std::string& event) { host_->Outbox().DuplicateNext(event); }
  void HoldEvent(const std::string& event) { host_->Outbox().HoldNext(event); }
  void ReleaseHeldEvents() { host_->Outbox().ReleaseHeld(); }
  void DeliverAfterNext(const std::string& event) { host_->Outbox().SwapNextWithFollowing(event); }

  // ---- Call faults.
  // The next `times` calls of the bridge method throw a JavaException with `message`.
  void FailCall(const std::string& method, const std::string& message, int times = 1) {
    host_->FailNextCalls(method, message, times);
  }
  // The next call of a snapshot proxy method ("buildSnapshot", "migrateSnapshot",
  // "hasPersistableData", "applySnapshot") does not answer within the host's limit.
  void TimeOutSnapshotCall(const std::string& method) { host_->StallNextSnapshotCall(method); }

  // ---- Host state.
  void ChangeSignedInUser(const std::string& userId) { host_->SwitchSignedInUser(userId); }
  void BlockStartup(const std::string& errorCode) { host_->BlockStartup(errorCode); }
  void UnblockStartup() { host_->UnblockStartup(); }
  void LoseNetwork() { host_->SetNetworkAvailable(false); }
  void RegainNetwork() { host_->SetNetworkAvailable(true); }
  void ApplyLoadedSnapshotAgain() { host_->ApplyLoadedSnapshotAgain(); }

  // ---- Waiting.
  [[nodiscard]] bool WaitForPhase(HostBootstrapPhase phase, std::chrono::milliseconds limit) const;
  [[nodiscard]] bool WaitForStoreDialog(std::chrono::milliseconds limit) const;
  [[nodiscard]] bool WaitUntilQuiet(std::chrono::milliseconds limit) const;
  [[nodiscard]] static bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

  [[nodiscard]] HostStandIn& Host() const noexcept { return *host_; }
  [[nodiscard]] const std::shared_ptr<HostStandIn>& SharedHost() const noexcept { return host_; }

 private:
  std::shared_ptr<HostStandIn> host_;
};

}  // namespace platform::host
