/*
 * Plays the Java side of the SDK host, so that flow tests run without a Java runtime.
 * InstallScriptedHost registers a bridge class whose calls are answered from a HostScript, and the
 * test reads from the same script what was called. The script is held by reference throughout, so
 * it must live for as long as the interop stays installed.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/interop/InProcessInterop.h"
#include "engine/interop/JavaInterop.h"
#include "game/direct/DirectFlowSeams.h"
#include "game/orvane/OrvaneSdkHost.h"

namespace testing_support {

// What a scripted host bridge answers, and the purchase and redeem calls it received.
struct HostScript {
  bool canUsePayments = true;
  // With this set, startPurchase still appears in calls, but its product id does not reach
  // started.
  bool throwOnStartPurchase = false;
  bool throwOnRedeem = false;
  std::string userId = "player-1";
  std::vector<std::string> calls;
  std::vector<std::string> started;                      // product ids
  std::vector<std::pair<std::string, bool>> finished;    // transaction key, localHandled
  std::vector<std::string> redeemed;                     // codes
};

class ScriptedBridge final : public engine::interop::InProcessObject {
 public:
  explicit ScriptedBridge(HostScript& script) : script_(script) {}

  // Logs the method name before anything can throw. Methods without an answer of their own return
  // an empty Value, so an unexpected call shows up only in calls. A missing argument or one of the
  // wrong type throws and is not recorded.
  engine::interop::Value Invoke(std::string_view method, const engine::interop::Arguments& arguments) override {
    script_.calls.emplace_back(method);
    if (method == "installBuiltinUi" || method == "isSignedIn") return true;
    if (method == "getUserId") return script_.userId;
    if (method == "canUsePayments") return script_.canUsePayments;
    if (method == "startPurchase") {
      if (script_.throwOnStartPurchase) throw engine::interop::JavaException("java.lang.IllegalStateException", "store");
      script_.started.push_back(std::get<std::string>(arguments.at(0)));
    }
    if (method == "finishPurchase") {
      script_.finished.emplace_back(std::get<std::string>(arguments.at(0)), std::get<bool>(arguments.at(1)));
    }
    if (method == "redeemCode") {
      if (script_.throwOnRedeem) throw engine::interop::JavaException("java.lang.IllegalStateException", "redeem");
      script_.redeemed.push_back(std::get<std::string>(arguments.at(0)));
    }
    return {};
  }

 private:
  HostScript& script_;
};

// The configuration read at once from a fixture text.
class FixtureConfig final : public game::DirectConfigRequest {
 public:
  // Done at the first look, so the flow has no reason to wait for its configuration.
  bool IsDone() override { return true; }
  bool Succeeded() override { return true; }
  std::string Text() override { return R"({"cloudSaveMaxBytes": 4096})"; }
  void Abort() override {}
};

// Registers the scripted bridge under the host's Java class name.
inline void InstallScriptedHost(HostScript& script) {
  auto interop = std::make_shared<engine::interop::InProcessInterop>();
  // Each construction gives a new bridge, but all of them share the one script, so the record
  // survives when the host is built again.
  interop->RegisterClass(std::string(OrvaneSDK::OrvaneSdkHost::BridgeClass),
                         [&script](const engine::interop::Arguments&) { return std::make_shared<ScriptedBridge>(script); });
  interop->RegisterStaticField(std::string(OrvaneSDK::OrvaneSdkHost::PlayerClass),
                               std::string(OrvaneSDK::OrvaneSdkHost::CurrentActivityField), engine::interop::Value{});
  engine::interop::InstallInterop(interop);
  // Comes after the new interop is in place, so host state from an earlier test is not carried
  // over to this bridge.
  OrvaneSDK::OrvaneSdkHost::ResetForColdStart();
}

}  // namespace testing_support
