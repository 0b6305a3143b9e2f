// Drives the real flow headless on the simulated clock against a scripted host bridge
// registered in the in-process interop.

#include "game/direct/DirectSdkBootstrapFlow.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ApplicationEvents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/interop/InProcessInterop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImmediatePanel.h"
#include "game/common/FloatingTextManager.h"
#include "game/direct/GameStart.h"
#include "game/direct/PaymentWaitingOverlay.h"
#include "game/common/Configuration.h"
#include "game/orvane/OrvaneSdkHost.h"
#include "game/player/save/CoreData.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace game {
namespace {

using engine::interop::Arguments;
using engine::interop::Value;

// What the scripted host answers, and every call it received.
struct HostScript {
  // The defaults describe a host that accepts everything, so a test sets just the field whose
  // failure or change it is about.
  bool installUi = true;
  bool throwOnInitialize = false;
  bool signOut = true;
  bool signedIn = true;
  std::string userId = "player-1";
  // Method names in order of arrival. A name is added before the call is answered, so an
  // initialize that throws is in the list too.
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, std::string>> tracked;
  // One text per request, the method name and its first argument joined by a space, such as
  // "saveCloudNow some_reason".
  std::vector<std::string> cloudRequests;
  // Counts bridge objects built by the factory in SetUp. The script belongs to the fixture and not
  // to a bridge, so the count and the recorded calls carry over when a cold restart replaces the
  // bridge.
  int created = 0;
};

class ScriptedBridge final : public engine::interop::InProcessObject {
 public:
  explicit ScriptedBridge(HostScript& script) : script_(script) {}

  // Answers are read from the script at the moment of the call, so a test can change userId or
  // signedIn between two events without building a new bridge.
  Value Invoke(std::string_view method, const Arguments& arguments) override {
    script_.calls.emplace_back(method);
    // Stands for a Java exception crossing the interop; the flow has to turn it into a failure of
    // its own.
    if (method == "initialize" && script_.throwOnInitialize) {
      throw engine::interop::JavaException("java.lang.IllegalArgumentException", "bad config");
    }
    if (method == "installBuiltinUi") return script_.installUi;
    if (method == "getUserId") return script_.userId;
    if (method == "isSignedIn") return script_.signedIn;
    if (method == "signOut") return script_.signOut;
    if (method == "restartApplication" || method == "canUsePayments") return false;
    // at(0) and std::get make a call without a leading string argument throw, so a malformed
    // request can't be recorded as an empty one. The call then falls through to the empty answer
    // at the end.
    if (method == "markCloudDirty" || method == "saveCloudNow") {
      script_.cloudRequests.push_back(std::string(method) + " " + std::get<std::string>(arguments.at(0)));
    }
    if (method == "trackEvent") {
      script_.tracked.emplace_back(std::get<std::string>(arguments.at(0)), std::get<std::string>(arguments.at(1)));
    }
    // Any method without a scripted answer gets an empty Value, so the lifecycle calls, for
    // example, need no branch of their own and are still recorded.
    return {};
  }

 private:
  HostScript& script_;
};

// A configuration request that answers with a fixture text, fails, or never finishes.
class FixtureRequest final : public DirectConfigRequest {
 public:
  // Text is done and succeeded, Fail is done but not succeeded, and Never stays not done, which
  // leaves the flow's own time limit as the way out.
  enum class Mode { Text, Fail, Never };
  // aborted refers to the fixture's flag because the request is handed over in a unique_ptr, and
  // the test keeps no pointer through which it could ask later.
  FixtureRequest(Mode mode, std::string text, bool& aborted) : mode_(mode), text_(std::move(text)), aborted_(aborted) {}
  bool IsDone() override { return mode_ != Mode::Never; }
  bool Succeeded() override { return mode_ == Mode::Text; }
  std::string Text() override { return text_; }
  void Abort() override { aborted_ = true; }

 private:
  Mode mode_;
  std::string text_;
  bool& aborted_;
};

// The provider's own rule: a size of 0 or less is refused.
class FixtureProvider final : public OrvaneSDK::OrvaneSdkSnapshotProvider {
 public:
  // The predicate comes from the flow. Keeping it lets a test ask whether the flow still regards
  // this provider as belonging to the current attempt.
  explicit FixtureProvider(std::function<bool()> valid) : valid(std::move(valid)) {}
  std::string BuildSnapshot() override { return "{}"; }
  void ApplySnapshot(const std::string&) override {}
  std::function<bool()> valid;
};

constexpr std::string_view kGoodConfig = R"({"cloudSaveMaxBytes": 1024, "telemetry": {"enabled": true}})";

class DirectSdkBootstrapFlowTest : public ::testing::Test {
 protected:
  // Everything set here is reached through static functions and outlives a single test, so SetUp
  // replaces it and TearDown puts it back.
  void SetUp() override {
    engine::DataFolder::SetCommandLineFolder(dataFolder.Path());
    auto interop = std::make_shared<engine::interop::InProcessInterop>();
    // Runs each time the host creates its bridge class, which makes created the measure for
    // whether a restart really built a new object.
    interop->RegisterClass(std::string(OrvaneSDK::OrvaneSdkHost::BridgeClass), [this](const Arguments&) {
      ++script.created;
      return std::make_shared<ScriptedBridge>(script);
    });
    interop->RegisterStaticField(std::string(OrvaneSDK::OrvaneSdkHost::PlayerClass),
                                 std::string(OrvaneSDK::OrvaneSdkHost::CurrentActivityField), Value{});
    engine::interop::InstallInterop(interop);
    OrvaneSDK::OrvaneSdkHost::ResetForColdStart();
    auto& seams = DirectFlowSeams::Installed();
    // The seams are emptied first, so that nothing but the two replacements below differs from the
    // default state.
    seams = {};
    // Mode and config are read when the flow opens a request, not when the seam is installed. A
    // test can therefore change them before Boot or between a failure and its Retry. The two
    // arguments are ignored.
    seams.openConfig = [this](std::string_view, double) {
      return std::make_unique<FixtureRequest>(mode, config, aborted);
    };
    seams.createSnapshotProvider = [this](int maxBytes, std::function<bool()> valid) {
      // Reached with cloudSaveMaxBytes 0, a value that passes the configuration check. The throw
      // comes before push_back, so a refused attempt leaves no entry in providers.
      if (maxBytes <= 0) throw std::out_of_range("maxBytes");
      // Ownership is shared with the flow, so a provider the flow has dropped can still be asked
      // whether it is valid.
      auto provider = std::make_shared<FixtureProvider>(std::move(valid));
      providers.push_back(provider);
      return provider;
    };
  }

  void TearDown() override {
    // The installed lambdas capture this fixture, so they have to go before it is destroyed.
    DirectFlowSeams::Installed() = {};
    OrvaneSDK::OrvaneSdkHost::ResetForColdStart();
    GoogleSdkRuntime::ResetHostState();
    engine::DataFolder::ClearCommandLineFolder();
  }

  // Starts the flow and runs a single frame. That is enough to reach success or failure when the
  // request is done at once; in mode Never the flow is still loading on return.
  DirectSdkBootstrapFlow& Boot(std::function<void()> done = [] {}) {
    DirectSdkBootstrapFlow& flow = DirectSdkBootstrapFlow::EnsureInstance();
    flow.BeginBootstrap(std::move(done));
    engine_.StepFrame();
    return flow;
  }

  // Events take the host's own entry point. The tests check the outcome directly after Post
  // without stepping a frame, so they also rely on events being handled synchronously.
  static void Post(std::string_view event, std::string_view payload) {
    OrvaneSDK::OrvaneSdkHost::Emit(std::string(event), std::string(payload));
  }

  testing_support::TemporaryFolder dataFolder;
  HostScript script;
  FixtureRequest::Mode mode = FixtureRequest::Mode::Text;
  std::string config = std::string(kGoodConfig);
  bool aborted = false;
  std::vector<std::shared_ptr<FixtureProvider>> providers;
  // Declared last and so destroyed first, while the script, the providers and the data folder that
  // its objects may still use exist.
  engine::Engine engine_;
};

// The initialized column tells the two kinds of failure apart: a rejected configuration stops
// before the host is initialized, while a refused size or a missing interface is found only
// afterwards.
TEST_F(DirectSdkBootstrapFlowTest, StartUpFailuresShowTheirPanelText) {
  struct Case {
    std::string config;
    bool installUi;
    std::string text;
    bool initialized;
  };
  // The first four rows are a missing size, a telemetry value that is not an object, a duplicate
  // member and text after the closing brace. A size of 0 is well-formed and gets as far as the
  // provider, which refuses it.
  const std::vector<Case> cases = {
      {R"({"telemetry": {"enabled": true}})", true, "SDK configuration is invalid.", false},
      {R"({"cloudSaveMaxBytes": 10, "telemetry": true})", true, "SDK configuration is invalid.", false},
      {R"({"cloudSaveMaxBytes": 10, "cloudSaveMaxBytes": 10})", true, "SDK configuration is invalid.", false},
      {R"({"cloudSaveMaxBytes": 10} x)", true, "SDK configuration is invalid.", false},
      {R"({"cloudSaveMaxBytes": 0})", true, "Online services could not be started.", true},
      {R"({"cloudSaveMaxBytes": 10})", false, "The SDK interface could not be installed.", true},
  };
  for (const Case& c : cases) {
    config = c.config;
    script.installUi = c.installUi;
    DirectSdkBootstrapFlow& flow = Boot();
    EXPECT_EQ(flow.localFailure().value_or(""), c.text) << c.config;
    EXPECT_EQ(flow.initialized(), c.initialized) << c.config;
    EXPECT_FALSE(flow.started());
    EXPECT_TRUE(flow.RetryPanelShown());
    // Boot uses EnsureInstance, so the old flow must be gone and the host reset before the next
    // row, or that row would start from this one's state.
    engine::Destroy(flow.gameObject());
    engine_.StepFrame();
    OrvaneSDK::OrvaneSdkHost::ResetForColdStart();
  }
}

TEST_F(DirectSdkBootstrapFlowTest, TheConfigurationLoadGivesUpAfterThirtySecondsOrWhenItFails) {
  mode = FixtureRequest::Mode::Never;
  DirectSdkBootstrapFlow& flow = Boot();
  // The frame run by Boot plus 29 simulated seconds stays below the limit of 30; the further 1.5
  // seconds pass it at about 30.5.
  engine_.RunFor(29.0);
  EXPECT_FALSE(flow.localFailure().has_value());
  engine_.RunFor(1.5);
  EXPECT_EQ(flow.localFailure().value_or(""), "Configuration could not be loaded.");
  // Giving up must also abort the request, as nothing else would end one that is never done.
  EXPECT_TRUE(aborted);

  // Retry opens a new request through the seam and so picks up the new mode. A failed load ends in
  // the same text as a timeout, but without the wait.
  mode = FixtureRequest::Mode::Fail;
  flow.Retry();
  engine_.StepFrame();
  EXPECT_EQ(flow.localFailure().value_or(""), "Configuration could not be loaded.");
}

TEST_F(DirectSdkBootstrapFlowTest, AHostThatThrowsOnInitializeEndsInTheInvalidConfigurationText) {
  // The exception leaves the bridge's initialize, so the configuration itself was readable; the
  // flow still reports it with the code and text of an invalid one.
  script.throwOnInitialize = true;
  DirectSdkBootstrapFlow& flow = Boot();
  EXPECT_EQ(flow.initFailureCode().value_or(""), "CONFIG_INVALID");
  EXPECT_EQ(flow.localFailure().value_or(""), "SDK configuration is invalid.");
}

TEST_F(DirectSdkBootstrapFlowTest, RetryAfterInitialisationIsAColdRestartAndOldAttemptsGoStale) {
  // A size of 0 fails after the host is initialized. That is the state in which Retry has to
  // restart the host and not just load the configuration again.
  config = R"({"cloudSaveMaxBytes": 0})";
  DirectSdkBootstrapFlow& flow = Boot();
  ASSERT_EQ(flow.localFailure().value_or(""), "Online services could not be started.");
  const auto firstGeneration = flow.generation();
  config = std::string(kGoodConfig);
  flow.Retry();
  engine_.StepFrame();
  EXPECT_EQ(script.created, 2) << "the cold restart builds a new bridge object";
  EXPECT_GT(flow.generation(), firstGeneration);
  EXPECT_FALSE(flow.localFailure().has_value());
  // One provider and not two: the first attempt threw before its provider was stored, so index 0
  // belongs to the attempt made by Retry.
  ASSERT_EQ(providers.size(), 1u);
  EXPECT_TRUE(providers[0]->valid());

  // The host blocks, then starts over: a new generation, and the old provider goes stale.
  Post("BootstrapBlocked", R"({"errorCode":"TERMS_DECLINED"})");
  EXPECT_TRUE(flow.blocked());
  Post("BootstrapProgress", R"({"stage":"config_validating"})");
  EXPECT_FALSE(flow.blocked());
  ASSERT_EQ(providers.size(), 2u);
  // The predicate is tied to the attempt it was created for, so a late call through the first
  // provider can be told from one through its successor.
  EXPECT_FALSE(providers[0]->valid());
  EXPECT_TRUE(providers[1]->valid());
}

TEST_F(DirectSdkBootstrapFlowTest, AGenericInitCodeNeverReplacesASpecificOne) {
  DirectSdkBootstrapFlow& flow = Boot();
  // Capturing starts after Boot, so the count below covers the three posted results alone.
  engine::log::Capture capture;
  // The specific code comes first. Neither the generic CONFIG_INVALID nor the later ok result may
  // replace or clear it, and only one of the three events is logged.
  Post("OnInitResult", R"({"ok":false,"errorCode":"PROJECT_DISABLED"})");
  Post("OnInitResult", R"({"ok":false,"errorCode":"CONFIG_INVALID"})");
  Post("OnInitResult", R"({"ok":true})");
  EXPECT_EQ(flow.initFailureCode().value_or(""), "PROJECT_DISABLED");
  EXPECT_EQ(flow.localFailure().value_or(""), "This version of the game has a configuration problem.");
  EXPECT_EQ(capture.Count("[OrvaneSDK host] init: "), 1);
}

TEST_F(DirectSdkBootstrapFlowTest, ReadyBindsTheUserRunsTheCallbacksOnceAndRefusesAnotherUser) {
  int entered = 0;
  // The callback counts entries into the game. It must run on the first ready event, not on Boot
  // and not on a repeat.
  DirectSdkBootstrapFlow& flow = Boot([&] { ++entered; });
  EXPECT_FALSE(flow.IsReady());
  // The payload names no user. The account bound here is the one the bridge returns from
  // getUserId, which is why changing script.userId is enough to simulate another user.
  Post("BootstrapReady", "{}");
  EXPECT_TRUE(flow.IsReady());
  EXPECT_EQ(flow.account().value_or(""), "player-1");
  Post("BootstrapReady", "{}");
  EXPECT_EQ(entered, 1);

  // The same event with another user takes readiness away and keeps the account bound first, so
  // player-1's data can't continue under player-2.
  script.userId = "player-2";
  Post("BootstrapReady", "{}");
  EXPECT_FALSE(flow.IsReady());
  EXPECT_EQ(flow.localFailure().value_or(""), "Sign-in could not be confirmed.");
  EXPECT_EQ(flow.account().value_or(""), "player-1") << "a changed account is never rebound";
}

TEST_F(DirectSdkBootstrapFlowTest, DiagnosticReasonsOutsideTheRuleAreSentAsUnknown) {
  DirectSdkBootstrapFlow& flow = Boot();
  // Boot may have sent events of its own; clearing them means that the last entry comes from the
  // Diagnostic call.
  script.tracked.clear();
  engine::log::Capture capture;
  // The pairs mark the borders of the rule: 64 characters pass and 65 do not, while a space, a
  // hyphen or an empty text is refused. Capitals, digits and underscores pass unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {std::string(64, 'a'), std::string(64, 'a')},
      {std::string(65, 'a'), "unknown"},
      {"has space", "unknown"},
      {"has-hyphen", "unknown"},
      {"", "unknown"},
      {"LOAD_UNCERTAIN_2", "LOAD_UNCERTAIN_2"},
  };
  for (const auto& [reason, sent] : cases) {
    flow.Diagnostic("cloud_state", reason);
    EXPECT_TRUE(capture.Contains("[OrvaneSDK host] cloud_state: " + sent)) << reason;
    ASSERT_FALSE(script.tracked.empty());
    EXPECT_EQ(script.tracked.back().first, "host_cloud_state");
    // Compared as exact text, so the order of the members matters too. The log line and the event
    // both carry the replaced reason, not the one passed in.
    EXPECT_EQ(script.tracked.back().second, R"({"phase":"cloud_state","reason":")" + sent + R"(","schema":1})");
  }
}

TEST_F(DirectSdkBootstrapFlowTest, ThePanelIsHiddenWhileTheHostsScreensShowABlock) {
  DirectSdkBootstrapFlow& flow = Boot();
  // The code X has no special meaning to the test; it brings up a local failure and with it the
  // panel.
  Post("OnInitResult", R"({"ok":false,"errorCode":"X"})");
  EXPECT_TRUE(flow.RetryPanelShown());
  Post("BootstrapBlocked", "{}");
  // The block hides the panel but leaves the failure set, so the two conditions have to be checked
  // separately.
  EXPECT_TRUE(flow.localFailure().has_value());
  EXPECT_FALSE(flow.RetryPanelShown());
  // On a screen 1000 wide the panel is 700 wide with 150 left on each side. On one 720 wide it
  // shrinks to 648, which is 90 percent, so that it still fits.
  const engine::PixelRect rect = DirectSdkBootstrapFlow::RetryPanelRect(1000.0f, 2000.0f);
  EXPECT_EQ(rect, (engine::PixelRect{150.0f, 700.0f, 700.0f, 220.0f}));
  EXPECT_EQ(DirectSdkBootstrapFlow::RetryPanelRect(720.0f, 1280.0f).width, 648.0f);
}

TEST_F(DirectSdkBootstrapFlowTest, SignOutIsRefusedWhileAPurchaseRuns) {
  DirectSdkBootstrapFlow& flow = Boot();
  Post("BootstrapReady", "{}");
  // Marks a purchase as running; SignOut must then refuse before it changes anything.
  Post("PurchaseStarted", "{}");
  std::string message;
  // The callback runs inside SignOut. If it did not run, message would still be empty and the
  // comparison below would fail.
  flow.SignOut([&](bool success, const std::string& text) {
    EXPECT_FALSE(success);
    message = text;
  });
  EXPECT_EQ(message, "An operation is still pending. Please try again later.");
  EXPECT_FALSE(flow.shuttingDown());
}

TEST_F(DirectSdkBootstrapFlowTest, ASignOutClearsTheLocalAccountAndBootsAgainFromStart) {
  testing_support::TemporaryFolder folder;
  engine::Preferences prefs(folder / "prefs.json");
  engine::GameObject* runtime = engine::GameObject::Create("Runtime");
  // An object kept across scene loads would survive the change to Start, so its absence at the end
  // shows that the sign-out removed it deliberately.
  engine::DontDestroyOnLoad(runtime);
  runtime->AddComponent<Configuration>(prefs);
  auto* data = runtime->AddComponent<CoreData>(folder.Path());
  // Any value other than 0 would do; it makes the clearing visible.
  data->playerCoin = 777;
  int starts = 0;
  engine::SceneManager::ClearRegistrations();
  engine::SceneManager::Register("Start", [&] { ++starts; });

  DirectSdkBootstrapFlow& flow = Boot();
  Post("BootstrapReady", "{}");
  bool succeeded = false;
  flow.SignOut([&](bool success, const std::string& text) {
    succeeded = success;
    EXPECT_EQ(text, "");
  });
  EXPECT_TRUE(succeeded);
  // Read before the next frame, while data still points to a live object. The clearing has to be
  // complete when SignOut returns, not just after the restart.
  EXPECT_EQ(data->playerCoin, 0);
  // Back at 0, so whatever the sign-out suppressed while it cleared the data is released again.
  EXPECT_EQ(GoogleSdkRuntime::SuppressionDepth(), 0);
  // Gives the scene load and the destruction of the old objects time to happen. After this, flow
  // and data must not be used.
  engine_.StepFrames(3);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(DirectSdkBootstrapFlow::Current(), nullptr);
  EXPECT_EQ(CoreData::instance, nullptr);
  EXPECT_EQ(engine::GameObject::Find("Runtime"), nullptr);
  EXPECT_FALSE(OrvaneSDK::OrvaneSdkHost::IsInitialized());
  // The registered lambda refers to the local variable starts and must not outlive this test.
  engine::SceneManager::ClearRegistrations();
}


TEST_F(DirectSdkBootstrapFlowTest, TheRetryAndQuitButtonsOfThePanelAct) {
  mode = FixtureRequest::Mode::Fail;
  DirectSdkBootstrapFlow& flow = Boot();
  ASSERT_TRUE(flow.RetryPanelShown());
  const auto before = flow.generation();
  engine_.StepFrame();  // the panel is on screen
  // Set before the press, because the retry opens its request with the mode found at that moment.
  mode = FixtureRequest::Mode::Text;
  const engine::Vec2 retry{100.0f, 610.0f};  // left button of the panel on a 720 x 1280 screen
  ASSERT_TRUE(engine::ImmediatePanel::PressAt(retry));
  engine::ImmediatePanel::ReleaseAt(retry);
  engine_.StepFrames(2);
  EXPECT_GT(flow.generation(), before);
  EXPECT_FALSE(flow.localFailure().has_value());
  EXPECT_TRUE(flow.initialized());

  // A failed result without an error code must bring the panel back as well, even after a
  // successful start.
  Post("OnInitResult", R"({"ok":false})");
  engine_.StepFrame();
  // On a screen 720 wide the middle is at 360, so x 400 falls on the right button and the x 100
  // used above on the left one.
  const engine::Vec2 quit{400.0f, 610.0f};
  ASSERT_TRUE(engine::ImmediatePanel::PressAt(quit));
  engine::ImmediatePanel::ReleaseAt(quit);
  engine_.StepFrames(2);
  EXPECT_TRUE(engine_.quitRequested());
}

TEST_F(DirectSdkBootstrapFlowTest, PurchaseAndBrokenEventsEndInTheirPlayerTexts) {
  engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
  DirectSdkBootstrapFlow& flow = Boot();
  Post("BootstrapReady", "{}");
  struct Case {
    std::string event;
    std::string payload;
    std::string shown;
  };
  // The last row is a verified purchase whose payload can't be read. It still has to end the
  // waiting state, and the player is told that the rewards are pending, not that the payment
  // failed.
  const std::vector<Case> cases = {
      {"PurchasePending", "{}", "Payment is pending. No rewards have been delivered."},
      {"PurchaseCanceled", "{}", "Payment canceled."},
      {"PurchaseStartFailed", "{}", "Payment could not be started. Please try again."},
      {"PurchaseVerified", "not json", "Payment rewards are pending. Please try again later."},
  };
  for (const Case& c : cases) {
    // The whole list of recent messages is compared, so those of the previous row must be gone.
    FloatingTextManager::ClearRecent();
    Post("PurchaseStarted", "{}");
    EXPECT_TRUE(flow.purchaseBusy);
    EXPECT_NE(PaymentWaitingOverlay::instance, nullptr);
    Post(c.event, c.payload);
    EXPECT_FALSE(flow.purchaseBusy) << c.event;
    EXPECT_EQ(PaymentWaitingOverlay::instance, nullptr) << c.event;
    EXPECT_EQ(FloatingTextManager::RecentMessages(), std::vector<std::string>{c.shown}) << c.event;
  }
  engine::log::Capture capture;
  // The overlay can be raised by this event alone, without PurchaseStarted, and the finishing
  // event has to take it down in that case too.
  Post("PaymentUiStateChanged", R"({"visible":true})");
  EXPECT_NE(PaymentWaitingOverlay::instance, nullptr);
  Post("PurchaseFinished", R"({"finalizationState":"FINALIZATION_PENDING"})");
  EXPECT_EQ(PaymentWaitingOverlay::instance, nullptr);
  // Valid JSON, but an array, so it is logged and dropped before the ready handling.
  Post("BootstrapReady", "[1]");
  EXPECT_TRUE(capture.Contains("[OrvaneSDK host] payment: platform_finalization_pending"));
  EXPECT_TRUE(capture.Contains("[OrvaneSDK host] event: invalid_payload"));
  EXPECT_TRUE(flow.IsReady()) << "a payload that is not an object is not handled at all";
}

TEST_F(DirectSdkBootstrapFlowTest, PauseAndQuitAreForwardedOnceEach) {
  DirectSdkBootstrapFlow& flow = Boot();
  // Removes the calls made during Boot, leaving those caused by the steps below.
  script.calls.clear();
  engine::ApplicationEvents::SetPaused(true);
  engine::ApplicationEvents::SetPaused(false);
  flow.OnPauseChanged(false);  // no change: ignored
  flow.OnApplicationQuit();
  // The first two entries come from the pause and its end. Quitting while the game is running
  // sends a pause before the destroy, which gives the third and fourth.
  const std::vector<std::string> expected = {"onHostPause", "onHostResume", "onHostPause", "onHostDestroy"};
  std::vector<std::string> lifecycle;
  for (const std::string& call : script.calls) {
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    if (call.rfind("onHost", 0) == 0) lifecycle.push_back(call);
  }
  EXPECT_EQ(lifecycle, expected);
}

TEST_F(DirectSdkBootstrapFlowTest, GameStartEntersOnceWhenTheHostIsReady) {
  struct CountingAdapter final : IProjectStartupAdapter {
    // Plain pointers to the test's counters, because the adapter itself is handed over to
    // GameStart.
    int* runtime;
    int* entered;
    CountingAdapter(int* r, int* e) : runtime(r), entered(e) {}
    void InitializeProjectRuntime() override { ++*runtime; }
    void OnOnlineBootstrapCompleted() override {}
    void EnterProject() override { ++*entered; }
  };
  int runtime = 0;
  int entered = 0;
  engine::GameObject* object = engine::GameObject::Create("GameStart");
  // Kept inactive while the component is added, so that the adapter is in place before GameStart
  // starts.
  object->SetActive(false);
  auto* start = object->AddComponent<GameStart>();
  start->adapter = std::make_unique<CountingAdapter>(&runtime, &entered);
  object->SetActive(true);
  // Boot is not called in this test: GameStart has to start the flow itself, or the ready event
  // below would lead nowhere.
  engine_.StepFrame();
  EXPECT_EQ(runtime, 1);
  EXPECT_EQ(entered, 0) << "not before the host is ready";
  Post("BootstrapReady", "{}");
  EXPECT_EQ(entered, 1);
  // A direct call after the event must do nothing more, so entry is guarded in Enter itself and
  // not just by the event.
  start->Enter();
  EXPECT_EQ(entered, 1);
}

TEST_F(DirectSdkBootstrapFlowTest, SaveRequestsReachTheHostOnlyOnceTheAccountsCloudIsMerged) {
  // Routes the game's GoogleSdkRuntime save calls to the flow; without it the requests below would
  // not reach the bridge.
  DirectSdkBootstrapFlow::InstallAsRuntimeChannel();
  DirectSdkBootstrapFlow& flow = Boot();
  ASSERT_NE(flow.cloud(), nullptr);
  // Asked for before the account is known. It must not be sent now, nor when the cloud is merely
  // loading.
  GoogleSdkRuntime::SaveCloudSaveNow("level_completed");
  Post("BootstrapReady", "{}");
  Post("CloudSyncStateChanged", R"({"state":"LOADING"})");
  EXPECT_TRUE(script.cloudRequests.empty()) << "nothing goes out before the merge";
  // Passing through MERGING to IDLE is what opens the way for requests; LOADING above did not.
  Post("CloudSyncStateChanged", R"({"state":"MERGING"})");
  Post("CloudSyncStateChanged", R"({"state":"IDLE"})");
  GoogleSdkRuntime::SaveCloudSaveNow("level_completed");
  ASSERT_FALSE(script.cloudRequests.empty());
  bool levelComplete = false;
  for (const std::string& request : script.cloudRequests) {
    levelComplete = levelComplete || request.find("level_complete") != std::string::npos;
  }
  EXPECT_TRUE(levelComplete) << "the game's reason is queued under its queue name";
  // The channel is installed through a static function, so an empty one replaces it before the
  // next test.
  GoogleSdkRuntime::InstallChannel({});
}

}  // namespace
}  // namespace game
