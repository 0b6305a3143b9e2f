/*
 * Checks the static host class against a fake Java side that records created objects, proxies and
 * method calls, and that can be told by method name what to return or throw. Initialize creates
 * the bridge object, attaches an event listener to it and then initializes it; later operations
 * are forwarded to that same bridge. The state is static, so the fixture resets it before and
 * after each test. One table of operations is run twice, without a bridge for the default answers
 * and with one for the forwarded calls. The remaining tests cover failures, the snapshot provider
 * and the delivery of events to subscribers.
 */
#include "game/orvane/OrvaneSdkHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/interop/JavaInterop.h"
#include "tests/game/orvane/OrvaneFixture.h"

namespace {

using OrvaneSDK::OrvaneSdkHost;
using orvane_test::Describe;

class OrvaneSdkHostTest : public orvane_test::OrvaneFixture {};

TEST_F(OrvaneSdkHostTest, InitializeAttachesThenInitializesWithTheActivityAndTheConfig) {
  InitializeHost();
  EXPECT_TRUE(OrvaneSdkHost::IsInitialized());
  EXPECT_EQ(java->created, std::vector<std::string>{"com.orvane.sdk.host.OrvaneSdkHostBridge"});
  // The activity is read from a static Java field and is later passed as the first argument of
  // initialize.
  EXPECT_EQ(java->staticReads, std::vector<std::string>{"com.vantaro.engine.VantaroPlayer.currentActivity"});
  // Attaching comes first, so the listener is already in place when Java starts to initialize.
  ASSERT_EQ(java->Methods(), (std::vector<std::string>{"attachHost", "initialize"}));
  ASSERT_EQ(java->proxies.size(), 1u);
  // The dollar sign is how Java names a nested type at run time; a dot there would not find the
  // interface.
  EXPECT_EQ(java->proxies[0].interfaceName, "com.orvane.sdk.host.OrvaneSdkHostBridge$HostEventListener");
  EXPECT_EQ(java->calls[1].arguments.at(0), java->activity);
  // Describe puts strings in quotes without escaping the quotes inside them, and shows a Java
  // object only as "object".
  EXPECT_EQ(Describe(java->calls[1].arguments), "object, \"{\"appId\":\"vantaro\"}\"");
  EXPECT_NE(engine::GameObject::Find("OrvaneSdkDispatcher"), nullptr);
  // Success by itself emits nothing; in these tests Initialize sends OnInitResult only when it
  // fails.
  EXPECT_TRUE(delivered.empty());
}

TEST_F(OrvaneSdkHostTest, ASecondInitializeCallsNothingAndAColdStartBuildsANewBridge) {
  InitializeHost();
  InitializeHost();
  // Both calls, attachHost and initialize, come from the first round; the second one returned true
  // without touching Java.
  EXPECT_EQ(java->calls.size(), 2u);
  EXPECT_EQ(java->created.size(), 1u);

  const auto firstBridge = java->calls[0].target;
  OrvaneSdkHost::ResetForColdStart();
  EXPECT_FALSE(OrvaneSdkHost::IsInitialized());
  // The reset only forgets the bridge on this side and calls no Java method, so the count is still
  // 2.
  EXPECT_EQ(java->calls.size(), 2u);
  InitializeHost();
  EXPECT_EQ(java->created.size(), 2u);
  ASSERT_EQ(java->Methods(), (std::vector<std::string>{"attachHost", "initialize", "attachHost", "initialize"}));
  // Calls 2 and 3 belong to the second start. Both must go to the new bridge, since a mix of old
  // and new would leave the listener on the wrong object.
  EXPECT_NE(java->calls[2].target, firstBridge);
  EXPECT_EQ(java->calls[2].target, java->calls[3].target);
}

TEST_F(OrvaneSdkHostTest, InitializeOffTheMainThreadIsRefusedWithoutAnEvent) {
  // The first thread to initialize the dispatcher becomes the main one. Without this line the
  // worker below could take that role and would not be refused.
  ASSERT_TRUE(OrvaneSDK::MainThreadDispatcher::InitializeOnMainThread());
  engine::log::Capture capture;
  bool result = true;
  std::thread([&] { result = OrvaneSdkHost::Initialize("{}"); }).join();
  EXPECT_FALSE(result);
  EXPECT_TRUE(capture.Contains("[OrvaneSDK] Initialize must be called from the engine main thread."));
  EXPECT_TRUE(java->calls.empty());
  // A call from the wrong thread is only logged. It sends no OnInitResult, unlike a failure on the
  // Java side.
  EXPECT_TRUE(delivered.empty());
  EXPECT_FALSE(OrvaneSdkHost::IsInitialized());
}

TEST_F(OrvaneSdkHostTest, AJavaThrowInInitializeEmitsTheFailureAtOnceAndKeepsTheBridge) {
  // The fake throws this message when the method of that name is called.
  java->throws["initialize"] = "config rejected";
  engine::log::Capture capture;
  EXPECT_FALSE(OrvaneSdkHost::Initialize("{}"));
  EXPECT_TRUE(capture.Contains("[OrvaneSDK] init failed: config rejected"));
  // No frame was stepped, so the failure event is emitted directly from within Initialize and does
  // not pass through the queue.
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].event, "OnInitResult");
  EXPECT_EQ(delivered[0].payload, R"({"ok":false,"errorCode":"CONFIG_INVALID"})");
  EXPECT_FALSE(OrvaneSdkHost::IsInitialized());

  java->throws.clear();
  InitializeHost();
  // The bridge was created before the throw and is kept, so the retry creates no second one.
  EXPECT_EQ(java->created.size(), 1u);
  // The third recorded call belongs to the retry and goes to the same bridge as the first attempt.
  EXPECT_EQ(java->calls[2].target, java->calls[0].target);
}

TEST_F(OrvaneSdkHostTest, AFailureBeforeTheBridgeExistsAlsoReportsAndLeavesNoBridge) {
  // The prefix "new " makes the fake fail the creation of the object and not a method call.
  java->throws["new com.orvane.sdk.host.OrvaneSdkHostBridge"] = "class not found";
  EXPECT_FALSE(OrvaneSdkHost::Initialize("{}"));
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].event, "OnInitResult");
  // With no bridge the getter answers its default and calls nothing, which the empty call list
  // below confirms.
  EXPECT_EQ(OrvaneSdkHost::GetCachedRemoteSnapshot(), "{}");
  EXPECT_TRUE(java->calls.empty());
}

// One row of the table: how to run an operation, what it answers without a bridge, and which Java
// call it makes with one. The run function turns each result into text so that void, bool and
// string operations fit one type; a void operation gives the empty string.
struct Operation {
  const char* name;
  std::function<std::string()> run;
  const char* withoutBridge;
  const char* method;
  // Written the way Describe prints arguments, separated by a comma and a space:
  // FinishPurchase("tx-1", false) gives "tx-1", false with the quotes kept. Empty means that no
  // argument is passed.
  const char* arguments;
};

std::string Text(bool flag) { return flag ? "true" : "false"; }

// The list is built once, on first use, and shared by both tests that walk it; its lambdas capture
// nothing, so no state passes from one test to the other. An operation added to the host class is
// covered by both tests as soon as it has a row here. SetSnapshotProvider has no row, because it
// takes an object and throws on null once a bridge exists.
const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      {"InstallBuiltinUi", [] { return Text(OrvaneSdkHost::InstallBuiltinUi()); }, "false", "installBuiltinUi", ""},
      {"Bootstrap", [] { OrvaneSdkHost::Bootstrap(); return std::string(); }, "", "bootstrap", ""},
      {"LoginInteractive", [] { OrvaneSdkHost::LoginInteractive(); return std::string(); }, "", "loginInteractive", ""},
      {"AcceptLegalDocuments", [] { OrvaneSdkHost::AcceptLegalDocuments(); return std::string(); }, "",
       "acceptLegalDocuments", ""},
      {"IsSignedIn", [] { return Text(OrvaneSdkHost::IsSignedIn()); }, "false", "isSignedIn", ""},
      {"GetUserId", [] { return OrvaneSdkHost::GetUserId(); }, "", "getUserId", ""},
      {"GetDisplayName", [] { return OrvaneSdkHost::GetDisplayName(); }, "", "getDisplayName", ""},
      {"StartPurchase", [] { OrvaneSdkHost::StartPurchase("coins_100"); return std::string(); }, "", "startPurchase",
       "\"coins_100\""},
      {"CanUsePayments", [] { return Text(OrvaneSdkHost::CanUsePayments()); }, "false", "canUsePayments", ""},
      {"GetLocalizedProductPrice", [] { return OrvaneSdkHost::GetLocalizedProductPrice("coins_100"); }, "",
       "getLocalizedProductPrice", "\"coins_100\""},
      {"FinishPurchase", [] { OrvaneSdkHost::FinishPurchase("tx-1", false); return std::string(); }, "",
       "finishPurchase", "\"tx-1\", false"},
      {"MarkCloudDirty", [] { OrvaneSdkHost::MarkCloudDirty("level_completed"); return std::string(); }, "",
       "markCloudDirty", "\"level_completed\""},
      {"SaveCloudNow", [] { OrvaneSdkHost::SaveCloudNow("life_changed"); return std::string(); }, "", "saveCloudNow",
       "\"life_changed\""},
      {"GetCachedRemoteSnapshot", [] { return OrvaneSdkHost::GetCachedRemoteSnapshot(); }, "{}",
       "getCachedRemoteSnapshot", ""},
      {"RedeemCode", [] { OrvaneSdkHost::RedeemCode("GIFT-1"); return std::string(); }, "", "redeemCode",
       "\"GIFT-1\""},
      {"TrackEvent", [] { OrvaneSdkHost::TrackEvent("host_boot", "{\"schema\":1}"); return std::string(); }, "",
       "trackEvent", "\"host_boot\", \"{\"schema\":1}\""},
      {"FlushTelemetry", [] { OrvaneSdkHost::FlushTelemetry(); return std::string(); }, "", "flushTelemetry", ""},
      {"SignOut", [] { return Text(OrvaneSdkHost::SignOut()); }, "false", "signOut", ""},
      {"SignOutAndRestart", [] { return Text(OrvaneSdkHost::SignOutAndRestart()); }, "false", "signOutAndRestart", ""},
      {"RestartApplication", [] { return Text(OrvaneSdkHost::RestartApplication()); }, "false", "restartApplication",
       ""},
      {"RequestBootstrapExit", [] { OrvaneSdkHost::RequestBootstrapExit("user_quit"); return std::string(); }, "",
       "requestBootstrapExit", "\"user_quit\""},
      {"OnHostResume", [] { OrvaneSdkHost::OnHostResume(); return std::string(); }, "", "onHostResume", ""},
      {"OnHostPause", [] { OrvaneSdkHost::OnHostPause(); return std::string(); }, "", "onHostPause", ""},
      {"OnHostStop", [] { OrvaneSdkHost::OnHostStop(); return std::string(); }, "", "onHostStop", ""},
      {"OnHostDestroy", [] { OrvaneSdkHost::OnHostDestroy(); return std::string(); }, "", "onHostDestroy", ""},
  };
  return operations;
}

TEST_F(OrvaneSdkHostTest, WithoutABridgeEveryOperationDoesNothingAndAnswersItsDefault) {
  engine::interop::InstallInterop(nullptr);  // any Java call would now throw
  for (const Operation& operation : Operations()) {
    EXPECT_EQ(operation.run(), operation.withoutBridge) << operation.name;
  }
  // Null is ignored here but refused once a bridge exists, so the bridge has to be checked before
  // the argument.
  OrvaneSdkHost::SetSnapshotProvider(nullptr);
}

TEST_F(OrvaneSdkHostTest, EachOperationCallsItsJavaMethodWithItsArgumentsInOrder) {
  InitializeHost();
  // Drops attachHost and initialize, so that the final count covers only the operations in the
  // table.
  java->calls.clear();
  for (const Operation& operation : Operations()) {
    (void)operation.run();
    ASSERT_FALSE(java->calls.empty()) << operation.name;
    // An operation that called nothing would leave the previous row's method at the back and fail
    // here, since the rows name different methods.
    EXPECT_EQ(java->calls.back().method, operation.method) << operation.name;
    EXPECT_EQ(Describe(java->calls.back().arguments), operation.arguments) << operation.name;
    // The first call in the list sets the expected target. Rows such as SignOut come in the
    // middle, so they must leave the bridge in place for the rows after them.
    EXPECT_EQ(java->calls.back().target, java->calls.front().target) << operation.name;
  }
  // Each row has already shown its own call, so an equal total means one Java call per operation
  // and no extra ones.
  EXPECT_EQ(java->calls.size(), Operations().size());
}

TEST_F(OrvaneSdkHostTest, ResultsComeBackAndNullStringsBecomeTheirDefaults) {
  InitializeHost();
  // No results are set in the fake yet, so the string getters see null. The snapshot becomes an
  // empty JSON object, so its callers still get text that parses, and the others become the empty
  // string.
  EXPECT_EQ(OrvaneSdkHost::GetUserId(), "");
  EXPECT_EQ(OrvaneSdkHost::GetDisplayName(), "");
  EXPECT_EQ(OrvaneSdkHost::GetLocalizedProductPrice("coins_100"), "");
  EXPECT_EQ(OrvaneSdkHost::GetCachedRemoteSnapshot(), "{}");

  // Results are keyed by Java method name. Writing std::string out makes the value hold text
  // without depending on how a char pointer converts.
  java->results = {{"getUserId", std::string("u-42")},  {"getCachedRemoteSnapshot", std::string("{\"v\":1}")},
                   {"isSignedIn", true},                {"installBuiltinUi", true},
                   {"getLocalizedProductPrice", std::string("$0.99")}};
  EXPECT_EQ(OrvaneSdkHost::GetUserId(), "u-42");
  EXPECT_EQ(OrvaneSdkHost::GetCachedRemoteSnapshot(), "{\"v\":1}");
  EXPECT_EQ(OrvaneSdkHost::GetLocalizedProductPrice("coins_100"), "$0.99");
  EXPECT_TRUE(OrvaneSdkHost::IsSignedIn());
  EXPECT_TRUE(OrvaneSdkHost::InstallBuiltinUi());
}

TEST_F(OrvaneSdkHostTest, OnlyTheRestartCallsCatchAJavaThrow) {
  InitializeHost();
  // The first two methods are the restart calls, whose throws are caught. The other three stand
  // for the forwarding calls and cover a void, a bool and a string result.
  for (const char* method : {"signOutAndRestart", "restartApplication", "startPurchase", "signOut", "getUserId"}) {
    java->throws[method] = std::string(method) + " broke";
  }
  engine::log::Capture capture;
  // A caught throw becomes false plus a log line made of the Java method name and the message of
  // the exception.
  EXPECT_FALSE(OrvaneSdkHost::SignOutAndRestart());
  EXPECT_FALSE(OrvaneSdkHost::RestartApplication());
  EXPECT_TRUE(capture.Contains("[OrvaneSDK] signOutAndRestart failed: signOutAndRestart broke"));
  EXPECT_TRUE(capture.Contains("[OrvaneSDK] restartApplication failed: restartApplication broke"));

  // Here the exception reaches the caller, so code that uses these operations has to expect a
  // JavaException.
  EXPECT_THROW(OrvaneSdkHost::StartPurchase("coins_100"), engine::interop::JavaException);
  EXPECT_THROW((void)OrvaneSdkHost::SignOut(), engine::interop::JavaException);
  EXPECT_THROW((void)OrvaneSdkHost::GetUserId(), engine::interop::JavaException);
}

TEST_F(OrvaneSdkHostTest, SetSnapshotProviderHandsTheHostAProxyOfTheProvider) {
  // Overrides only two of the callbacks, so the others run with the behaviour of the base class.
  struct Provider : OrvaneSDK::OrvaneSdkSnapshotProvider {
    std::string BuildSnapshot() override { return "{\"coins\":5}"; }
    void ApplySnapshot(const std::string&) override {}
  };
  InitializeHost();
  OrvaneSdkHost::SetSnapshotProvider(std::make_shared<Provider>());
  ASSERT_EQ(java->calls.back().method, "setSnapshotProvider");
  EXPECT_EQ(java->proxies.back().interfaceName, "com.orvane.sdk.host.OrvaneSdkHostBridge$HostSnapshotProvider");
  // Java receives a proxy object and not the provider; its handler is fetched so that the test can
  // call it the way Java would.
  auto proxy = java->HandlerOf(java->calls.back().arguments.at(0));
  ASSERT_NE(proxy, nullptr);
  // On the main thread the provider runs inline.
  EXPECT_EQ(proxy->Invoke("buildSnapshot", {}), engine::interop::Value(std::string("{\"coins\":5}")));
  // The provider does not override this callback, so the base class answers, and it gives false
  // for an empty object.
  EXPECT_EQ(proxy->Invoke("hasPersistableData", {std::string("{}")}), engine::interop::Value(false));

  // With a bridge present a null provider is an error and does not clear the one set before.
  EXPECT_THROW(OrvaneSdkHost::SetSnapshotProvider(nullptr), std::invalid_argument);
}

TEST_F(OrvaneSdkHostTest, EmitReachesEverySubscriberInOrderEvenWhenOneThrows) {
  std::vector<std::string> order;
  // Throws only after recording its turn. The error has to be logged and the subscribers behind it
  // still have to be called.
  const auto thrower = OrvaneSdkHost::AddOnEvent([&](const std::string&, const std::string&) {
    order.push_back("thrower");
    throw std::runtime_error("REWARD_AMOUNT");
  });
  // One handler is added twice below. Each adding gives a subscription of its own with its own id,
  // so the handler runs twice per event and removing one id leaves the other.
  const OrvaneSDK::SdkEventHandler twice = [&](const std::string& event, const std::string&) {
    order.push_back("twice " + event);
  };
  const auto first = OrvaneSdkHost::AddOnEvent(twice);
  const auto second = OrvaneSdkHost::AddOnEvent(twice);
  // Removing a subscriber while an event is delivered does not disturb that delivery.
  const auto remover = OrvaneSdkHost::AddOnEvent([&](const std::string&, const std::string&) {
    order.push_back("remover");
    OrvaneSdkHost::RemoveOnEvent(second);
  });

  engine::log::Capture capture;
  OrvaneSdkHost::Emit("BootstrapReady", "{}");
  // Subscribers run in the order they were added: the thrower, the handler under both ids, then
  // the remover, which unsubscribes the second id after that has had its turn.
  EXPECT_EQ(order, (std::vector<std::string>{"thrower", "twice BootstrapReady", "twice BootstrapReady", "remover"}));
  EXPECT_TRUE(capture.Contains("[OrvaneSDK] handler error: REWARD_AMOUNT"));
  // The fixture's own subscriber got the event without a frame being stepped, so Emit delivers
  // inline.
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0], (Delivered{"BootstrapReady", "{}"}));

  order.clear();
  OrvaneSdkHost::Emit("SdkLog", "{}");
  // The second id is gone, so the handler runs once. The remover now removes an id that no longer
  // exists, which has no effect.
  EXPECT_EQ(order, (std::vector<std::string>{"thrower", "twice SdkLog", "remover"}));
  // These handlers refer to locals of this test, so they must not stay subscribed after it
  // returns.
  for (auto id : {thrower, first, remover}) OrvaneSdkHost::RemoveOnEvent(id);
}

}  // namespace
