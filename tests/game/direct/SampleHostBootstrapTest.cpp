/*
 * Runs the sample bootstrap inside a real engine, with a preferences file in the test's folder and
 * a recording Java side, and checks the bridge calls it makes and the values it stores. The
 * fixture installs these substitutes before a sample is created, and the configuration read stays
 * pending until a flag is set. Host events then enter through OrvaneSdkHost::Emit, and the tests
 * compare the recorded calls and the stored keys. The substitutes are installed through static
 * setters, so they have to be taken out again after each test.
 */
#include "game/direct/SampleHostBootstrap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ApplicationEvents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/interop/JavaInterop.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Preferences.h"
#include "game/orvane/OrvaneSdkHost.h"
#include "tests/game/orvane/FakeJavaInterop.h"
#include "tests/game/player/save/CoreDataTestSupport.h"

namespace game {
namespace {

using OrvaneSDK::OrvaneSdkHost;
using Provider = SampleHostBootstrap::SampleSnapshotProvider;

// A configuration read that finishes only when the test says so.
class HeldRequest final : public SampleHostBootstrap::ConfigRequest {
 public:
  // Keeps a reference, not a copy, so setting the fixture's flag completes a request that is
  // already open. The flag has to outlive the request.
  explicit HeldRequest(const bool& done) : done_(done) {}
  bool IsDone() override { return done_; }
  std::optional<std::string> Text() override { return std::string("{\"cloudSaveMaxBytes\":4096}"); }
  std::string Error() override { return ""; }

 private:
  const bool& done_;
};

// The sample over a store of this test and a recording Java side, its configuration
// held back until `configReady`.
class SampleHostBootstrapTest : public testing_support::SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    // The host is reached through static calls, so it is reset before the new Java side goes in;
    // otherwise a test could start with the previous one's host.
    OrvaneSdkHost::ResetForColdStart();
    engine::interop::InstallInterop(java);
    prefs = std::make_unique<engine::Preferences>(folder / "preferences.json");
    SampleHostBootstrap::UsePreferences(prefs.get());
    // Every open yields a new request bound to the same flag, so a sample started again after
    // configReady was set finds its configuration done at once.
    SampleHostBootstrap::UseConfigOpener(
        [this](std::string_view) { return std::make_unique<HeldRequest>(configReady); });
  }
  void TearDown() override {
    // The engine goes first, while the Java side and the preferences are still installed, so that
    // scene objects ending with it don't meet substitutes already removed.
    engine.reset();
    OrvaneSdkHost::ResetForColdStart();
    engine::interop::InstallInterop(nullptr);
    SampleHostBootstrap::UseConfigOpener(nullptr);
    SampleHostBootstrap::UsePreferences(nullptr);
    SaveFolderTest::TearDown();
  }

  // Steps one frame after adding the component. With configReady set, that frame carries the start
  // far enough for a test to emit host events right away; without it, the sample is left waiting.
  SampleHostBootstrap& Start() {
    sample = engine::GameObject::Create("Sample")->AddComponent<SampleHostBootstrap>();
    engine->StepFrame();
    return *sample;
  }
  SampleHostBootstrap& StartReady() {
    configReady = true;
    return Start();
  }
  // Replaces only the sample: the preferences and the Java recording stay, so calls from both
  // lives add up in one list. The frame between lets the destruction take effect before the next
  // sample is created.
  void Restart() {
    engine::Destroy(sample->gameObject());
    engine->StepFrame();
    Start();
  }

  // The bridge's calls of one Java method, arguments as text.
  std::vector<std::string> CallsOf(const std::string& method) {
    std::vector<std::string> found;
    for (const auto& call : java->calls) {
      if (call.method == method) found.push_back(orvane_test::Describe(call.arguments));
    }
    return found;
  }

  // rewardJson is pasted in unquoted, so the caller passes a complete JSON value: either null or a
  // string literal whose content is itself JSON, such as "{\"gold\":50}" with its outer quotes.
  static void Verified(const std::string& key, const std::string& rewardJson) {
    OrvaneSdkHost::Emit("PurchaseVerified", "{\"transactionKey\":\"" + key + "\",\"authorityMode\":\"DIRECT_GAMECENTER\","
                                            "\"rewardJson\":" + rewardJson + "}");
  }
  // The default of -1 tells a wallet that was never written from one holding the baseline of 120
  // coins.
  int Coins() const { return prefs->GetInt("orsdk_sample.coins", -1); }

  std::shared_ptr<orvane_test::FakeJavaInterop> java = std::make_shared<orvane_test::FakeJavaInterop>();
  std::unique_ptr<engine::Preferences> prefs;
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  SampleHostBootstrap* sample = nullptr;
  bool configReady = false;
};

TEST_F(SampleHostBootstrapTest, StartsTheHostInOrderOnceTheConfigurationIsRead) {
  Start();
  EXPECT_TRUE(CallsOf("initialize").empty());
  configReady = true;
  engine->StepFrame();
  EXPECT_EQ(java->Methods(),
            (std::vector<std::string>{"attachHost", "initialize", "installBuiltinUi", "setSnapshotProvider", "bootstrap"}));
  EXPECT_NE(sample->snapshotProvider(), nullptr);
}

// The 4.9 seconds and the frame stepped by Start stay just under the limit, and another 0.2 passes
// it. The abort is final: a configuration that becomes ready afterwards no longer reaches the Java
// side.
TEST_F(SampleHostBootstrapTest, AConfigurationNotReadWithinFiveSecondsAbortsTheStart) {
  engine::log::Capture log;
  Start();
  engine->RunFor(4.9);
  EXPECT_FALSE(log.Contains("config load timed out"));
  engine->RunFor(0.2);
  EXPECT_TRUE(log.Contains("[OrvaneSDK] config load timed out; aborting bootstrap"));
  configReady = true;
  engine->RunFor(1.0);
  EXPECT_TRUE(java->calls.empty());
}

// The store is empty, so these values are all defaults, and no sample has to be running for the
// provider to build them. The comparison is textual, so the order of members counts too.
TEST_F(SampleHostBootstrapTest, AFreshInstallReportsTheBaselineSnapshot) {
  EXPECT_EQ(Provider().BuildSnapshot(),
            "{\"schemaVersion\":1,\"progress\":{\"curLevel\":3,\"maxLevel\":3,\"tutorialStep\":5,\"currentSkinIndex\":0},"
            "\"flags\":{\"noAds\":false,\"itemUnlockStates\":{\"skin_a\":true},\"skinStates\":{\"skin_a\":2}},"
            "\"wallet\":{\"coins\":120,\"itemCounts\":{\"booster_1\":2},\"savedAt\":0},"
            "\"processedTransactions\":[],\"processedGrants\":[]}");
}

// The applied text leaves out maxLevel and booster_1, so the 9 and 7 stored beforehand must
// survive. A fractional level is cut, 12.9 to 12, and the transaction list loses its empty entry
// and the second "a" while keeping its order and its escaped characters.
TEST_F(SampleHostBootstrapTest, AppliedMembersReplaceTheirKeysAndAbsentOnesAreLeftAlone) {
  prefs->SetInt("orsdk_sample.maxLevel", 9);
  prefs->SetInt("orsdk_sample.booster1", 7);
  Provider provider;
  provider.ApplySnapshot(
      "{\"progress\":{\"curLevel\":12.9},\"flags\":{\"noAds\":true,\"itemUnlockStates\":{\"skin_a\":false}},"
      "\"wallet\":{\"coins\":450,\"savedAt\":1715000000123},"
      "\"processedTransactions\":[\"a\",\"\",\"b\\\"q\",\"a\",\"c\\\\d\"],\"processedGrants\":[\"g1\"]}");
  // Applying has to save by itself; the test never asks the store to.
  EXPECT_FALSE(prefs->HasUnsavedChanges());
  EXPECT_EQ(Provider::ReadList(Provider::KeyTransactions), (std::vector<std::string>{"a", "b\"q", "c\\d"}));
  EXPECT_EQ(provider.BuildSnapshot(),
            "{\"schemaVersion\":1,\"progress\":{\"curLevel\":12,\"maxLevel\":9,\"tutorialStep\":5,\"currentSkinIndex\":0},"
            "\"flags\":{\"noAds\":true,\"itemUnlockStates\":{\"skin_a\":false},\"skinStates\":{\"skin_a\":2}},"
            "\"wallet\":{\"coins\":450,\"itemCounts\":{\"booster_1\":7},\"savedAt\":1715000000123},"
            "\"processedTransactions\":[\"a\",\"b\\\"q\",\"c\\\\d\"],\"processedGrants\":[\"g1\"]}");
}

// The first delivery adds 50 to the baseline of 120, giving 170. Each repeat leaves the coins
// alone but is confirmed again, since a host that missed a confirmation would otherwise keep the
// purchase open.
TEST_F(SampleHostBootstrapTest, APurchaseIsCreditedOnceInARunAndAcrossARestartAndConfirmedEachTime) {
  StartReady();
  Verified("t-1", "\"{\\\"gold\\\":50}\"");
  EXPECT_EQ(Coins(), 170);
  EXPECT_GT(std::stoll(prefs->GetString("orsdk_sample.savedAt", "0")), 0);
  EXPECT_FALSE(prefs->HasUnsavedChanges());
  Verified("t-1", "\"{\\\"gold\\\":50}\"");
  EXPECT_EQ(Coins(), 170);

  // The new sample has no memory of the run before, so only the transaction list in the
  // preferences can stop a second credit here.
  Restart();
  Verified("t-1", "\"{\\\"gold\\\":50}\"");
  EXPECT_EQ(Coins(), 170);
  EXPECT_EQ(CallsOf("finishPurchase"),
            (std::vector<std::string>{"\"t-1\", true", "\"t-1\", true", "\"t-1\", true"}));
  // A cloud save follows each purchase handled in a run, not the in-run repeat.
  EXPECT_EQ(CallsOf("saveCloudNow"), (std::vector<std::string>{"\"purchase_result\"", "\"purchase_result\""}));
}

// The key is recorded and confirmed even when there is nothing to add, whether the reward lacks
// gold or is null. Coins stays at -1 because the wallet key isn't written at all.
TEST_F(SampleHostBootstrapTest, ARewardWithoutGoldStillRecordsAndConfirmsThePurchase) {
  StartReady();
  Verified("t-2", "\"{\\\"gems\\\":5}\"");
  Verified("t-3", "null");
  EXPECT_EQ(Coins(), -1) << "the wallet is untouched";
  EXPECT_EQ(Provider::ReadList(Provider::KeyTransactions), (std::vector<std::string>{"t-2", "t-3"}));
  EXPECT_EQ(CallsOf("finishPurchase"), (std::vector<std::string>{"\"t-2\", true", "\"t-3\", true"}));
}

// An empty key gives nothing to recognise a repeat by, and 3000000000 exceeds the 32-bit maximum
// of 2147483647. Neither may be confirmed or recorded, because a recorded key would make a later
// delivery look already credited.
TEST_F(SampleHostBootstrapTest, APurchaseThatCannotBeCreditedIsNotConfirmed) {
  StartReady();
  Verified("", "\"{\\\"gold\\\":5}\"");
  Verified("t-big", "\"{\\\"gold\\\":3000000000}\"");
  EXPECT_EQ(Coins(), -1);
  EXPECT_TRUE(CallsOf("finishPurchase").empty());
  EXPECT_TRUE(Provider::ReadList(Provider::KeyTransactions).empty());
}

// Two keys are in play: g-1 is what marks the grant as processed, t-9 is what the host is told.
// The repeat is confirmed again but causes no second cloud save.
TEST_F(SampleHostBootstrapTest, ServerGrantsAreKeptByGrantIdAndConfirmedByTransactionKey) {
  StartReady();
  const std::string grant = "{\"transactionKey\":\"t-9\",\"grantId\":\"g-1\",\"projection\":{\"coins\":5}}";
  OrvaneSdkHost::Emit("ServerGrantResult", grant);
  OrvaneSdkHost::Emit("ServerGrantResult", grant);
  EXPECT_EQ(CallsOf("finishPurchase"), (std::vector<std::string>{"\"t-9\", true", "\"t-9\", true"}));
  EXPECT_EQ(CallsOf("saveCloudNow").size(), 1u);
  EXPECT_EQ(sample->processedTransactions().count("g-1"), 1u);
}

TEST_F(SampleHostBootstrapTest, LifecycleIsForwardedToTheHost) {
  StartReady();
  // Drops the calls made during start-up, so the list below holds lifecycle calls only. Gaining
  // focus adds none, losing it gives a pause, pausing gives pause and stop, and quitting gives
  // pause, stop and destroy.
  java->calls.clear();
  sample->OnApplicationFocus(true);
  sample->OnApplicationFocus(false);
  engine::ApplicationEvents::SetPaused(true);
  engine::ApplicationEvents::SetPaused(false);
  sample->OnApplicationQuit();
  EXPECT_EQ(java->Methods(), (std::vector<std::string>{"onHostPause", "onHostPause", "onHostStop", "onHostResume",
                                                       "onHostPause", "onHostStop", "onHostDestroy"}));
}

TEST_F(SampleHostBootstrapTest, ALogoutKeepsASignedInAccountAndStartsOverWhenNobodyIsLeft) {
  engine::log::Capture log;
  StartReady();
  // isSignedIn is what the Java side answers after the sign-out attempt. True means an account is
  // still there, so the running host must be left as it is and not initialized again.
  java->results["isSignedIn"] = true;
  sample->RequestLogout();
  EXPECT_TRUE(log.Contains("[OrvaneSDK] sign out failed; the current account is kept"));
  EXPECT_EQ(CallsOf("initialize").size(), 1u);

  java->results["isSignedIn"] = false;
  sample->RequestLogout();
  engine->StepFrame();
  EXPECT_EQ(CallsOf("initialize").size(), 2u) << "a new bridge object after the cold reset";
  EXPECT_EQ(java->created.size(), 2u);
  // The old subscription is gone: one purchase event is handled once.
  Verified("t-4", "\"{}\"");
  EXPECT_EQ(CallsOf("finishPurchase").size(), 1u);

  // isSignedIn is still false from the step before, so it is the true result of signOutAndRestart
  // that keeps the sample from starting over a second time.
  java->results["signOutAndRestart"] = true;
  sample->RequestLogout();
  engine->StepFrame();
  EXPECT_EQ(CallsOf("initialize").size(), 2u) << "the host restarts the process itself";
}

}  // namespace
}  // namespace game
