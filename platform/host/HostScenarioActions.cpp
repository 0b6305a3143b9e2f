#include "platform/host/HostScenarioActions.h"

#include <functional>
#include <map>
#include <set>
#include <stdexcept>


namespace platform::host {
namespace {

using Json = nlohmann::json;

// A member of the step that the action needs; throws std::invalid_argument naming it.
std::string Text(const Json& step, const char* key) {
  // An empty string is refused like a missing one, so a step cannot name an empty event, method or
  // account.
  auto found = step.find(key);
  if (found == step.end() || !found->is_string() || found->get<std::string>().empty()) {
    throw std::invalid_argument(std::string("needs \"") + key + "\" as a non-empty string");
  }
  return found->get<std::string>();
}

// `fallback` is taken when the member is absent; without one the member is required.
int Count(const Json& step, const char* key, std::optional<int> fallback, int minimum, int maximum) {
  // The fallback covers only an absent member: one that is present but of the wrong type or out of
  // range still throws. The range is checked as long long before the value is narrowed to int, so
  // with a maximum of 1000 a value of 5000000000 is refused instead of wrapping.
  auto found = step.find(key);
  if (found == step.end() && fallback) return *fallback;
  if (found == step.end() || !found->is_number_integer() || found->get<long long>() < minimum || found->get<long long>() > maximum) {
    throw std::invalid_argument(std::string("needs \"") + key + "\" as an integer from " + std::to_string(minimum) +
                                " to " + std::to_string(maximum));
  }
  return found->get<int>();
}

using Action = std::function<void(HostStandInScript&, const Json&)>;

// Built on first use and shared by every HostScenarioActions; the entries hold no state, as the
// script comes in as an argument.
const std::map<std::string, Action>& Actions() {
  static const std::map<std::string, Action> actions = {
      {"choose-account", [](HostStandInScript& s, const Json& j) { s.ChooseAccount(Text(j, "account")); }},
      {"accept-terms", [](HostStandInScript& s, const Json&) { s.AcceptTerms(); }},
      {"approve-purchase", [](HostStandInScript& s, const Json&) { s.ApprovePurchase(); }},
      {"cancel-purchase", [](HostStandInScript& s, const Json&) { s.CancelPurchase(); }},
      {"pend-purchase", [](HostStandInScript& s, const Json&) { s.PendPurchase(); }},
      {"fail-purchase", [](HostStandInScript& s, const Json&) { s.FailPurchase(); }},
      {"delay-event", [](HostStandInScript& s, const Json& j) {
         // There is no fallback here, so a delay has to be spelled out: 1 ms up to 600000 ms,
         // which is ten minutes.
         s.DelayEvent(Text(j, "event"), std::chrono::milliseconds(Count(j, "ms", std::nullopt, 1, 600000)));
       }},
      {"deliver-twice", [](HostStandInScript& s, const Json& j) { s.DeliverTwice(Text(j, "event")); }},
      {"hold-event", [](HostStandInScript& s, const Json& j) { s.HoldEvent(Text(j, "event")); }},
      {"release-held-events", [](HostStandInScript& s, const Json&) { s.ReleaseHeldEvents(); }},
      {"deliver-after-next", [](HostStandInScript& s, const Json& j) { s.DeliverAfterNext(Text(j, "event")); }},
      {"fail-call", [](HostStandInScript& s, const Json& j) {
         // A message that is present goes through Text, so an empty one is an error and does not
         // fall back to the default.
         const std::string message = j.contains("message") ? Text(j, "message") : "scripted failure";
         s.FailCall(Text(j, "method"), message, Count(j, "times", 1, 1, 1000));
       }},
      {"time-out-snapshot-call", [](HostStandInScript& s, const Json& j) { s.TimeOutSnapshotCall(Text(j, "method")); }},
      {"change-user", [](HostStandInScript& s, const Json& j) { s.ChangeSignedInUser(Text(j, "account")); }},
      {"block-startup", [](HostStandInScript& s, const Json& j) { s.BlockStartup(Text(j, "errorCode")); }},
      {"unblock-startup", [](HostStandInScript& s, const Json&) { s.UnblockStartup(); }},
      {"lose-network", [](HostStandInScript& s, const Json&) { s.LoseNetwork(); }},
      {"regain-network", [](HostStandInScript& s, const Json&) { s.RegainNetwork(); }},
      {"apply-loaded-snapshot-again", [](HostStandInScript& s, const Json&) { s.ApplyLoadedSnapshotAgain(); }},
  };
  return actions;
}

}  // namespace

// The first member takes a copy of the pointer and the second takes the parameter itself, so host_
// has to be declared before script_ or it would copy an emptied pointer.
HostScenarioActions::HostScenarioActions(std::shared_ptr<HostStandIn> host) : host_(host), script_(std::move(host)) {}

std::optional<std::string> HostScenarioActions::Act(const std::string& action, const Json& step) {
  auto found = Actions().find(action);
  if (found == Actions().end()) return "unknown host action \"" + action + "\"";
  try {
    // Whatever the script or the member readers throw ends up in the returned text, so a wrong
    // step reads like: host action delay-event: needs "ms" as an integer from 1 to 600000.
    found->second(script_, step);
  } catch (const std::exception& error) {
    return "host action " + action + ": " + error.what();
  }
  return std::nullopt;
}

bool HostScenarioActions::WaitUntilIdle(double wallSeconds) const {
  // Fractions of a millisecond are cut off: 1.5 becomes 1500 ms, and 0.0004 becomes 0.
  const auto limit = std::chrono::milliseconds(static_cast<long long>(wallSeconds * 1000.0));
  return HostStandInScript::WaitUntil([&] { return host_->SettledForMainThread(); }, limit);
}

Json HostScenarioActions::CloudSaves() const {
  // The set merges both sources, so an account that is configured and also has a save appears
  // once, and saves of accounts no longer configured still show.
  std::set<std::string> accounts;
  for (const HostAccount& account : host_->Accounts()) accounts.insert(account.userId);
  for (const std::string& userId : host_->Files().CloudAccounts()) accounts.insert(userId);
  Json saves = Json::object();
  for (const std::string& userId : accounts) {
    std::optional<std::string> stored;
    try {
      stored = host_->Files().ReadCloud(userId);
    } catch (const std::exception& error) {
      // One damaged save is described in its own entry, and the loop goes on with the other
      // accounts.
      saves[userId] = std::string("unreadable: ") + error.what();
      continue;
    }
    if (!stored) {
      saves[userId] = nullptr;
      continue;
    }
    try {
      saves[userId] = Json::parse(*stored);
    } catch (const Json::exception&) {
      saves[userId] = *stored;
    }
  }
  return saves;
}

}  // namespace platform::host
