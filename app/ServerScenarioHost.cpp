#include "app/ServerScenarioHost.h"

#include <chrono>
#include <iterator>
#include <mutex>
#include <string>

#include "app/ServerChannelStart.h"
#include "game/server/WebRequestNetworkClient.h"
#include "platform/billing/GooglePlayBillingStandIn.h"
#include "platform/signin/GoogleCredentialStandIn.h"

namespace app {
namespace {

using platform::billing::StoreScript;
using platform::signin::ChooserAnswer;

std::chrono::milliseconds Millis(double seconds) {
  // The cast drops any fraction of a millisecond: 1.5 becomes 1500 ms, while 0.0004 becomes 0 ms.
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
}

// The result is a position in kScriptedSignInAccounts, which is what ChooserAnswer::Choose is
// given, so a match on the third entry yields 2. If two entries shared an id, the first would win.
std::optional<std::size_t> AccountIndex(const std::string& accountId) {
  for (std::size_t i = 0; i < std::size(kScriptedSignInAccounts); ++i) {
    if (accountId == kScriptedSignInAccounts[i].accountId) return i;
  }
  return std::nullopt;
}

class ServerScenarioHost final : public ScenarioHost {
 public:
  explicit ServerScenarioHost(std::unique_ptr<ScenarioHost> hostChannel) : hostChannel_(std::move(hostChannel)) {}

  std::optional<std::string> Act(const std::string& action, const nlohmann::json& step) override {
    const std::string kind = step.value("do", "");
    if (kind == "signin") return SignIn(action, step);
    if (kind == "store") return Store(action);
    return "\"" + kind + "\" steps need the host channel";
  }

  bool WaitUntilIdle(double wallSeconds) override {
    const DesktopServerStandIns& standIns = InstalledServerStandIns();
    if (hostChannel_ && !hostChannel_->WaitUntilIdle(wallSeconds)) return false;
    if (standIns.signIn && !standIns.signIn->WaitUntilIdle(Millis(wallSeconds))) return false;
    if (standIns.store && !standIns.store->WaitUntilIdle(Millis(wallSeconds))) return false;
    return game::WebRequestNetworkClient::WaitForRunningTransfers(Millis(wallSeconds));
  }

  // The server keeps the accounts' saves; the scenario's driver reads them there.
  nlohmann::json CloudSaves() const override { return nlohmann::json::object(); }

 private:
  static std::optional<std::string> SignIn(const std::string& action, const nlohmann::json& step) {
    const DesktopServerStandIns& standIns = InstalledServerStandIns();
    if (!standIns.chooser) {
      return std::string("there is no sign-in stand-in (") + "VANTARO_DEV_SIGNIN_ISSUER_KEY_FILE names its issuer key)";
    }
    if (action == "choose") {
      const auto account = step.find("account");
      // Checking the type here keeps the get<std::string>() calls below from throwing on a number
      // or null.
      if (account == step.end() || !account->is_string()) return std::string("\"choose\" needs a string \"account\"");
      const auto index = AccountIndex(account->get<std::string>());
      if (!index) return "the sign-in stand-in has no account \"" + account->get<std::string>() + "\"";
      standIns.chooser->Push(ChooserAnswer::Choose(*index));
      return std::nullopt;
    }
    if (action == "cancel") {
      standIns.chooser->Push(ChooserAnswer::Cancel());
      return std::nullopt;
    }
    if (action == "fail") {
      standIns.chooser->Push(ChooserAnswer::Fail(step.value("message", "The sign-in failed.")));
      return std::nullopt;
    }
    return "unknown sign-in action \"" + action + "\" (choose, cancel or fail)";
  }

  static std::optional<std::string> Store(const std::string& action) {
    const DesktopServerStandIns& standIns = InstalledServerStandIns();
    if (!standIns.store) return std::string("there is no store stand-in");
    // Stays empty for an unknown action, so that case returns its error before the lock is taken
    // and leaves the earlier outcome in place.
    std::optional<StoreScript::DialogOutcome> outcome;
    if (action == "approve") outcome = StoreScript::DialogOutcome::Buy;
    if (action == "pend") outcome = StoreScript::DialogOutcome::BuyPending;
    if (action == "cancel") outcome = StoreScript::DialogOutcome::Cancel;
    if (action == "fail") outcome = StoreScript::DialogOutcome::Fail;
    if (!outcome) return "unknown store action \"" + action + "\" (approve, pend, cancel or fail)";
    // nextDialog is written under the store's own mutex. It holds a single outcome, so a second
    // store step replaces one that has not been used yet.
    std::lock_guard lock(standIns.store->mutex);
    standIns.store->nextDialog = *outcome;
    return std::nullopt;
  }

  std::unique_ptr<ScenarioHost> hostChannel_;
};

}  // namespace

std::unique_ptr<ScenarioHost> MakeServerScenarioHost(std::unique_ptr<ScenarioHost> hostChannel) {
  return std::make_unique<ServerScenarioHost>(std::move(hostChannel));
}

}  // namespace app
