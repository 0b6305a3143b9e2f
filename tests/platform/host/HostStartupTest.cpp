/*
 * Follows the host from initialize to ready or blocked and pins down the order of the events it
 * posts on the way. Most tests start a session, answer or skip the account and terms steps, then
 * compare the log with an exact trace or payload. What is remembered between runs is tested by
 * opening several sessions on one data folder. The last tests create the bridge object without
 * starting it, to see how it refuses bad configuration text, unknown methods and wrong arguments.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/host/HostSession.h"
#include "tests/platform/host/HostTestFolder.h"

namespace platform::host::testing {
namespace {

using ::testing::ElementsAre;

class HostStartupTest : public HostTest {};

TEST_F(HostStartupTest, FirstStartSignsInAcceptsTermsAndMergesTheCloudBeforeReady) {
  HostSession session(folder_);
  session.Start();
  ASSERT_TRUE(session.Pump([&] { return session.Host().Phase() == HostBootstrapPhase::ChoosingAccount; }));
  EXPECT_FALSE(session.CallBool("isSignedIn"));
  EXPECT_EQ(session.CallString("getUserId"), std::nullopt);
  session.Script().ChooseAccount("alice");
  ASSERT_TRUE(session.Pump([&] { return session.Host().Phase() == HostBootstrapPhase::AcceptingTerms; }));
  // The terms are accepted through the bridge's own method here, while SignInFresh does it through
  // the script; both must lead on to the cloud step.
  session.Call("acceptLegalDocuments", {});
  ASSERT_TRUE(session.PumpUntilEvent("BootstrapReady"));
  ASSERT_TRUE(session.PumpUntilQuiet());

  // The match is exact, so an extra, missing or reordered event fails. The login is reported
  // before the terms are asked for: a signed-in user is not yet a ready host.
  EXPECT_THAT(session.Events().Trace(),
              ElementsAre("OnInitResult", "BootstrapProgress:config_validating", "BootstrapProgress:signing_in",
                          "BootstrapProgress:account_selection", "LoginStateChanged", "TermsRequired",
                          "BootstrapProgress:legal_documents", "BootstrapProgress:cloud_loading",
                          "CloudSyncStateChanged:LOADING", "CloudSyncStateChanged:MERGING",
                          "CloudSyncStateChanged:IDLE", "BootstrapReady"));
  EXPECT_EQ(session.Events().Payloads("OnInitResult")[0], (Json{{"ok", true}, {"errorCode", ""}}));
  EXPECT_EQ(session.Events().Payloads("LoginStateChanged")[0], (Json{{"signedIn", true}, {"userId", "alice"}}));
  EXPECT_EQ(session.Events().Payloads("BootstrapReady")[0], (Json{{"userId", "alice"}}));
  EXPECT_EQ(session.CallString("getUserId"), "alice");
  EXPECT_EQ(session.CallString("getDisplayName"), "Alice");
  // An empty cloud and a save without progress: nothing applied, nothing uploaded.
  EXPECT_THAT(session.Save().calls, ElementsAre("hasPersistableData", "buildSnapshot", "hasPersistableData"));
  // The log notes the thread each event arrived on. None may be this one, so listeners have to
  // expect calls from outside the main thread.
  for (const auto& event : session.Events().All()) EXPECT_NE(event.thread, std::this_thread::get_id()) << event.name;
}

TEST_F(HostStartupTest, SignInAndTermsAreRememberedPerAccountUntilTheTermsChange) {
  {
    HostSession first(folder_);
    ASSERT_TRUE(first.SignInFresh("alice"));
  }
  {
    HostSession again(folder_);
    again.Start();
    // Nothing answers a picker or a terms screen in this run, so reaching ready shows that both
    // answers were read back from the folder.
    ASSERT_TRUE(again.PumpUntilEvent("BootstrapReady"));
    EXPECT_EQ(again.Events().Count("TermsRequired"), 0);
    EXPECT_EQ(again.Events().Payloads("BootstrapReady")[0]["userId"], "alice");
  }
  Json newTerms = TestConfig();
  newTerms["host"]["termsVersion"] = "terms-2";
  // Only the terms version differs. The account is still remembered, so start-up passes the picker
  // and stops at the terms for alice.
  HostSession changed(folder_, newTerms);
  changed.Start();
  ASSERT_TRUE(changed.PumpUntilEvent("TermsRequired"));
  EXPECT_EQ(changed.Host().Phase(), HostBootstrapPhase::AcceptingTerms);
  EXPECT_EQ(changed.Events().Payloads("TermsRequired")[0], (Json{{"userId", "alice"}, {"termsVersion", "terms-2"}}));
  EXPECT_EQ(changed.Events().Count("BootstrapReady"), 0);
}

TEST_F(HostStartupTest, AScriptedBlockReportsItsCodeAndTheNextAttemptStartsOverFromValidation) {
  HostSession session(folder_);
  ASSERT_TRUE(session.SignInFresh("alice"));
  // SignInFresh returns after the host has gone quiet, so the cleared log will hold only the block
  // and the retry.
  session.Events().Clear();
  session.Script().BlockStartup("MAINTENANCE");
  ASSERT_TRUE(session.PumpUntilEvent("BootstrapBlocked"));
  EXPECT_EQ(session.Events().Payloads("BootstrapBlocked")[0], (Json{{"errorCode", "MAINTENANCE"}}));
  // Lifting the block starts the new attempt by itself; bootstrap is not called again.
  session.Script().UnblockStartup();
  ASSERT_TRUE(session.PumpUntilEvent("BootstrapReady"));
  // Compared with a first start, the retry has no OnInitResult, account selection or terms,
  // because initialization, account and consent still stand. It does report the login again.
  EXPECT_THAT(session.Events().Trace(),
              ElementsAre("BootstrapBlocked", "BootstrapProgress:config_validating", "BootstrapProgress:signing_in",
                          "LoginStateChanged", "BootstrapProgress:cloud_loading", "CloudSyncStateChanged:LOADING",
                          "CloudSyncStateChanged:MERGING", "CloudSyncStateChanged:IDLE", "BootstrapReady"));
}

TEST_F(HostStartupTest, ABlockSetBeforeStartUpStopsTheAttemptRightAfterValidation) {
  HostSession session(folder_);
  // The host exists as soon as the session is built, so it can be blocked before Start initializes
  // it.
  session.Script().BlockStartup("REGION_LOCKED");
  session.Start();
  ASSERT_TRUE(session.PumpUntilEvent("BootstrapBlocked"));
  // Waiting for quiet gives later events the chance to show up; without it the exact trace could
  // match too early.
  ASSERT_TRUE(session.PumpUntilQuiet());
  EXPECT_THAT(session.Events().Trace(),
              ElementsAre("OnInitResult", "BootstrapProgress:config_validating", "BootstrapBlocked"));
  EXPECT_EQ(session.Host().Phase(), HostBootstrapPhase::Blocked);
}

TEST_F(HostStartupTest, NoNetworkAtStartBlocksUntilItReturns) {
  HostSession session(folder_);
  // This session is here to store alice's sign-in and terms. The next one can then reach ready
  // without anyone answering a screen.
  ASSERT_TRUE(session.SignInFresh("alice"));
  HostSession next(folder_);
  next.Script().LoseNetwork();
  next.Start();
  ASSERT_TRUE(next.PumpUntilEvent("BootstrapBlocked"));
  EXPECT_EQ(next.Events().Payloads("BootstrapBlocked")[0]["errorCode"], "NETWORK_UNAVAILABLE");
  next.Script().RegainNetwork();
  ASSERT_TRUE(next.PumpUntilEvent("BootstrapReady"));
  // An attempt that reaches ready reports three stages, namely validating, signing in and cloud
  // loading. That leaves one for the attempt that was blocked: 1 + 3 = 4.
  EXPECT_EQ(next.Events().Count("BootstrapProgress"), 4);  // validating and signing in, twice
}

// One way to spoil a working configuration, and the error code the host must give for it.
struct ConfigCase {
  const char* name;
  std::function<void(Json&)> change;
  const char* errorCode;
};

TEST_F(HostStartupTest, AConfigurationTheHostCannotUseIsReportedAndBlocksStartUp) {
  // Types are checked strictly: the text "4096" is refused like the number 0, and 1 does not pass
  // for a boolean. The repeated product case gives the second product the first one's id.
  const std::vector<ConfigCase> cases = {
      {"no cloudSaveMaxBytes", [](Json& c) { c.erase("cloudSaveMaxBytes"); }, "CONFIG_MAX_BYTES"},
      {"cloudSaveMaxBytes 0", [](Json& c) { c["cloudSaveMaxBytes"] = 0; }, "CONFIG_MAX_BYTES"},
      {"cloudSaveMaxBytes as text", [](Json& c) { c["cloudSaveMaxBytes"] = "4096"; }, "CONFIG_MAX_BYTES"},
      {"telemetry not an object", [](Json& c) { c["telemetry"] = true; }, "CONFIG_TELEMETRY"},
      {"telemetry.enabled not a boolean", [](Json& c) { c["telemetry"]["enabled"] = 1; }, "CONFIG_TELEMETRY"},
      {"no host section", [](Json& c) { c.erase("host"); }, "CONFIG_HOST"},
      {"no accounts", [](Json& c) { c["host"]["accounts"] = Json::array(); }, "CONFIG_HOST"},
      {"bad user id", [](Json& c) { c["host"]["accounts"][0]["userId"] = "a/b"; }, "CONFIG_HOST"},
      {"repeated product", [](Json& c) { c["host"]["products"][1]["productId"] = "coins.small"; }, "CONFIG_HOST"},
      {"reward not an object", [](Json& c) { c["host"]["giftCodes"][0]["rewardJson"] = "[1]"; }, "CONFIG_HOST"},
      {"gift code without uses", [](Json& c) { c["host"]["giftCodes"][0]["maxUses"] = 0; }, "CONFIG_HOST"},
  };
  for (const ConfigCase& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case starts from a new copy, so exactly one thing is wrong and the code can be traced
    // to it.
    Json config = TestConfig();
    test.change(config);
    HostSession session(folder_, config);
    session.Start();
    ASSERT_TRUE(session.PumpUntilEvent("BootstrapBlocked"));
    // The same code has to appear twice: in the answer to initialize and again when start-up
    // blocks.
    EXPECT_EQ(session.Events().Payloads("OnInitResult")[0], (Json{{"ok", false}, {"errorCode", test.errorCode}}));
    EXPECT_EQ(session.Events().Payloads("BootstrapBlocked")[0], (Json{{"errorCode", test.errorCode}}));
  }
}

TEST_F(HostStartupTest, ConfigurationTextThatIsNotAnObjectIsThrownBackFromInitialize) {
  HostSession session(folder_);
  session.Create();
  // An array, a key given twice and two objects in a row are thrown back at the caller, unlike a
  // readable object with bad values, which is reported by event.
  for (const char* text : {"", "[]", "{\"a\":1,\"a\":2}", "{} {}"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(session.Call("initialize", {ObjectRef(std::make_shared<DesktopActivity>()), std::string(text)}),
                 engine::interop::JavaException);
  }
  // The configuration is good this time; the missing activity alone is enough for a refusal.
  EXPECT_THROW(session.Call("initialize", {std::monostate{}, engine::WriteCompact(TestConfig())}),
               engine::interop::JavaException);
  // No initialize call has succeeded, so bootstrap has nothing to start from and throws.
  EXPECT_THROW(session.Call("bootstrap", {}), engine::interop::JavaException);
}

TEST_F(HostStartupTest, TheBridgeObjectAnswersOnlyTheContractsMethodsWithTheirArguments) {
  HostSession session(folder_);
  session.Create();
  // Two kinds of failure are kept apart. An unknown method or a wrong number of arguments is an
  // InteropError; the right number with a wrong type, such as the text "true" for a boolean, is a
  // JavaException.
  EXPECT_THROW(session.Call("launchMissiles", {}), engine::interop::InteropError);
  EXPECT_THROW(session.Call("startPurchase", {}), engine::interop::InteropError);
  EXPECT_THROW(session.Call("finishPurchase", {std::string("key")}), engine::interop::InteropError);
  EXPECT_THROW(session.Call("finishPurchase", {std::string("key"), std::string("true")}),
               engine::interop::JavaException);
  EXPECT_THROW(session.Call("redeemCode", {true}), engine::interop::JavaException);
  // Before initialize these calls answer false instead of throwing.
  EXPECT_FALSE(session.CallBool("restartApplication"));
  EXPECT_FALSE(session.CallBool("signOut"));
}

}  // namespace
}  // namespace platform::host::testing
