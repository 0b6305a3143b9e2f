#include "platform/host/HostStandInScript.h"

#include <thread>

namespace platform::host {

HostStandInScript::HostStandInScript(std::shared_ptr<HostStandIn> host) : host_(std::move(host)) {}

bool HostStandInScript::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    // Tries the condition once more, so a change that landed during the last sleep still counts as
    // success.
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool HostStandInScript::WaitForPhase(HostBootstrapPhase phase, std::chrono::milliseconds limit) const {
  // Both halves must hold in the same poll: a phase reached while the host is not yet quiet keeps
  // the wait going.
  return WaitUntil([&] { return host_->Phase() == phase && host_->Quiet(); }, limit);
}

bool HostStandInScript::WaitForStoreDialog(std::chrono::milliseconds limit) const {
  return WaitUntil([&] { return host_->StoreDialogProduct().has_value() && host_->Quiet(); }, limit);
}

bool HostStandInScript::WaitUntilQuiet(std::chrono::milliseconds limit) const {
  return WaitUntil([&] { return host_->Quiet(); }, limit);
}

}  // namespace platform::host
