#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/interop/InProcessInterop.h"
#include "engine/routine/Wait.h"
#include "game/server/GoogleIdSignInBridge.h"
#include "game/server/GoogleSdkBootstrapFlow.h"
#include "platform/signin/GoogleCredentialStandIn.h"
#include "tests/game/server/ServerChannelFixture.h"

namespace google_flow_testing {

// The view starts out open and keeps the full history of progress and status values, so tests can
// check their order as well as the last one. ShowError stores the retry action without running it.
struct FakeLoadingView final : game::IStartupLoadingView {
  bool Open() override {
    // A refusal leaves open as it was. Since open starts true, a test for a missing screen has to
    // clear it as well, or IsOpen still reports true.
    if (refuseOpen) return false;
    open = true;
    return true;
  }
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }
  void SetProgress(float value) override { progress.push_back(value); }
  void SetStatus(const std::string& text) override { statuses.push_back(text); }
  void ShowError(const std::string& title, const std::string& tip, std::function<void()> retryAction) override {
    error = std::make_pair(title, tip);
    // Copied at the moment of the error, because later status changes would hide what was on
    // screen then. It is empty if no status had been set.
    statusAtError = statuses.empty() ? "" : statuses.back();
    retry = std::move(retryAction);
  }

  bool open = true;
  bool refuseOpen = false;
  std::vector<float> progress;
  std::vector<std::string> statuses;
  std::optional<std::pair<std::string, std::string>> error;
  std::string statusAtError;
  std::function<void()> retry;
};

// One flag stands for consent to whatever bundle is passed, since both methods ignore their
// argument. Withdrawals are counted even when nothing had been accepted.
struct FakeConsent final : game::ILoginConsentStore {
  bool HasAccepted(const std::optional<game::LoginLegalBundleResponseData>&) const override { return accepted; }
  void Withdraw(const std::optional<game::LoginLegalBundleResponseData>&) override {
    accepted = false;
    ++withdrawals;
  }
  bool accepted = false;
  int withdrawals = 0;
};

struct FakeGateway final : game::ILoginGatewayView {
  void SetClientPolicy(bool allowWithoutDocument, bool requireCheckbox) override {
    policy = std::make_pair(allowWithoutDocument, requireCheckbox);
  }
  void SetLegalBundle(const std::optional<game::LoginLegalBundleResponseData>& value) override {
    bundle = value;
    ++bundlesGiven;
  }
  void Show(std::function<void()> onSignIn, const std::string&) override {
    signIn = std::move(onSignIn);
    visible = true;
    ++timesShown;
  }
  void Hide() override { visible = false; }
  bool IsVisible() const override { return visible; }
  void SetStatus(std::string_view key) override { statuses.emplace_back(key); }
  void SetBusy(bool value) override { busy = value; }

  // The player presses the sign-in button, with or without ticking the agreement.
  void Press(FakeConsent& consent, bool agree = true) {
    // Without agree the flag is left alone and not cleared, so consent from an earlier press still
    // holds.
    if (agree) consent.accepted = true;
    // Set before signIn runs, because the flow may clear it inside that call. Setting it
    // afterwards would overwrite the flow's answer and leave the fixture's Press waiting.
    busy = true;
    // signIn is empty until Show has been called, and calling an empty std::function throws.
    signIn();
  }

  std::optional<std::pair<bool, bool>> policy;
  std::optional<game::LoginLegalBundleResponseData> bundle;
  int bundlesGiven = 0;
  std::function<void()> signIn;
  bool visible = false;
  bool busy = false;
  int timesShown = 0;
  std::vector<std::string> statuses;
};

// Billing that answers at once with `success`, or never.
struct FakeBilling final : game::IStartupBilling {
  // The callback runs inside this call, before Initialize returns. The ids are recorded even when
  // no answer is given.
  void Initialize(const std::vector<std::string>& ids, InitializeCallback callback) override {
    productIds = ids;
    if (answers) callback(success, message);
  }
  // The price is built from the id, so coins_small costs "$coins_small" and a test can tell which
  // product a price belongs to.
  std::string GetLocalizedPrice(const std::string& productId) const override { return "$" + productId; }
  bool answers = true;
  bool success = true;
  std::string message;
  std::vector<std::string> productIds;
};

// The flow against the reference server on loopback, signing in through the Java-bridge
// stand-in in the in-process interop. Screens, billing and the cloud pieces are fakes
// that record what the flow did.
class GoogleBootstrapFlowTest : public server_channel_testing::ServerChannelTest {
 protected:
  static constexpr const char* kBridgeClass = "com.vantaro.googleauth.GoogleCredentialBridge";

  void SetUp() override {
    ServerChannelTest::SetUp();
    chooser_ = std::make_shared<platform::signin::ScriptedAccountChooser>();
    platform::signin::StandInSettings settings;
    settings.accounts = {{"player-1", "First Player"}, {"player-2", "Second Player"}};
    settings.issuerKey = issuerKey_;
    standIn_ = std::make_shared<platform::signin::GoogleCredentialStandIn>(
        settings, chooser_, [this](const std::string& object, const std::string& method, const std::string& payload) {
          // The token is noted before the message goes to the game, so it is on record by the time
          // any game code can use it.
          RememberToken(payload);
          game::GoogleIdSignInBridge::SendMessage(object, method, payload);
        });
    interop_ = std::make_shared<engine::interop::InProcessInterop>();
    platform::signin::RegisterGoogleCredentialStandIn(*interop_, kBridgeClass, standIn_);
    engine::interop::InstallInterop(interop_);
  }

  void TearDown() override {
    nonces_ = standIn_->ReceivedNonces();
    standIn_.reset();  // joins the stand-in's thread before anything it calls goes away
    if (flow_ != nullptr) {
      if (flow_->Session() != nullptr) Sensitive(flow_->Session()->Token);
      // The flow holds raw pointers to the fakes and lambdas that capture this fixture, so it is
      // stopped and destroyed while they still exist.
      flow_->StopAllRoutines();
      engine::Destroy(flow_->gameObject());
      engine_.StepFrame();
    }
    {
      std::lock_guard lock(tokensMutex_);
      for (const std::string& token : tokens_) Sensitive(token);
    }
    for (const std::string& nonce : nonces_) Sensitive(nonce);
    ServerChannelTest::TearDown();
  }

  game::GoogleSdkLocalConfig FlowConfig() const {
    // Works on a copy, so a test can alter one setting of the result and store it in flowConfig_
    // without touching the shared config_.
    game::GoogleSdkLocalConfig config = config_;
    config.googleProjectId = "vantaro-test";
    config.googleWebClientId = kAudience;
    config.googleAndroidClientId = "android-client.apps.example";
    config.uploadKeySha1 = "00:11";
    config.appSigningSha1 = "22:33";
    config.googleCredentialBridgeClassName = kBridgeClass;
    return config;
  }

  // The lambdas read the switches when they are called, not when the flow is made, so
  // gatewayFails_ or networkReachable_ can still be changed afterwards.
  game::GoogleSdkBootstrapFlow& MakeFlow() {
    game::GoogleSdkBootstrapDependencies deps;
    deps.preferences = preferences_.get();
    deps.credentials = credentials_.get();
    deps.loadConfig = [this](std::string& error) {
      // The error text and a config are both handed back on every load. An empty configError_
      // clears whatever the caller's string held before.
      error = configError_;
      return flowConfig_ ? *flowConfig_ : FlowConfig();
    };
    game::GoogleSdkBootstrapSeams& seams = deps.seams;
    seams.getOrCreateGateway = [this]() -> game::ILoginGatewayView* { return gatewayFails_ ? nullptr : &gateway_; };
    seams.loadingView = &loading_;
    seams.consent = &consent_;
    // The prefix separates looked-up text from a bare key: loadingErrorTip comes back as
    // "T:loadingErrorTip".
    seams.texts = [](std::string_view key) { return "T:" + std::string(key); };
    seams.billing = &billing_;
    seams.loadProductCatalog = [](std::string&) { return std::vector<std::string>{"coins_small", "coins_big"}; };
    seams.initialCloudSync = [this](engine::Component&) { return CloudSync(); };
    seams.startupOrderRecovery = [this](engine::Component&) { return Record("recovery"); };
    seams.resetCloudSyncState = [this] { steps_.push_back("reset-cloud"); };
    seams.saveCloudSaveNow = [this](const std::string& reason, bool online) {
      // Reason and connection state are folded into one entry, so a reason of "quit" without a
      // connection becomes "save:quit:offline".
      steps_.push_back("save:" + reason + (online ? ":online" : ":offline"));
    };
    seams.applyRedeemReward = [this](const engine::Json&) { return rewardApplies_; };
    seams.networkReachable = [this] { return networkReachable_; };
    seams.loadScene = [this](std::string_view scene) { steps_.push_back("scene:" + std::string(scene)); };
    flow_ = &game::GoogleSdkBootstrapFlow::EnsureInstance(std::move(deps));
    return *flow_;
  }

  // Runs the bootstrap until it completes or shows its error screen.
  bool Bootstrap() {
    if (flow_ == nullptr) MakeFlow();
    flow_->BeginBootstrap([this] { ++completions_; });
    return Settle();
  }

  // The first start-up, or once there is a flow, a Retry on its error screen.
  bool BootstrapOrRetry() {
    // The old error has to go before the retry, or Settle would see it and return without waiting
    // for the new attempt.
    loading_.error.reset();
    if (flow_ == nullptr) return Bootstrap();
    // Needs an error screen to have been shown before, since that is what fills retry.
    loading_.retry();
    return Settle();
  }

  bool Settle() {
    // A visible gateway counts as settled because the flow then waits for the player. completions_
    // is not reset here, so after a finished run this condition holds at once.
    return RunUntil([this] { return completions_ > 0 || loading_.error.has_value() || gateway_.visible; });
  }

  // Steps frames until the flow has left its current wait on the gateway or finished.
  bool Press(bool agree = true) {
    // Read before the press, because the flow may show the gateway again at once. A changed count
    // then ends the wait even if busy is still set.
    const int before = gateway_.timesShown;
    gateway_.Press(consent_, agree);
    return RunUntil([&] {
      return !gateway_.busy || completions_ > 0 || loading_.error.has_value() || gateway_.timesShown != before;
    });
  }

  engine::Routine CloudSync() {
    steps_.push_back("cloud-sync");
    if (!loadCloudInSync_) co_return;
    bool done = false;
    // The callback writes to done, a local of this coroutine. It stays valid because the routine
    // waits below until the answer has set it.
    flow_->Api()->LoadCloudData(*flow_, "player_data", [this, &done](const auto& result) {
      cloudLoadStatus_ = result.StatusCode;
      done = true;
    });
    co_await engine::WaitUntil([&done] { return done; });
  }

  // step is taken by value so that the coroutine keeps its own copy. A reference to the temporary
  // built from "recovery" could dangle by the time the body runs.
  engine::Routine Record(std::string step) {
    steps_.push_back(std::move(step));
    co_return;
  }

  void RememberToken(const std::string& payload) {
    const engine::Json json = engine::ReadObject(payload);
    std::lock_guard lock(tokensMutex_);
    // Answers without a token, or with an empty one, are skipped. contains has to come first,
    // because json is const and a lookup cannot add the missing key.
    if (json.contains("idToken") && !json["idToken"].get<std::string>().empty()) {
      tokens_.push_back(json["idToken"].get<std::string>());
    }
  }

  int AuthRequests() const { return server_->RequestCount("/api/v1/auth/google"); }

  void ScriptFault(const std::string& path, gameserver::ScriptedFault::Kind kind, int count = 1) {
    gameserver::ScriptedFault fault;
    fault.path = path;
    fault.kind = kind;
    fault.count = count;
    server_->ScriptFault(fault);
  }

  std::shared_ptr<engine::interop::InProcessInterop> interop_;
  std::shared_ptr<platform::signin::ScriptedAccountChooser> chooser_;
  std::shared_ptr<platform::signin::GoogleCredentialStandIn> standIn_;
  // Null until MakeFlow runs, and not owned through this pointer; TearDown destroys the game
  // object behind it.
  game::GoogleSdkBootstrapFlow* flow_ = nullptr;
  FakeLoadingView loading_;
  FakeGateway gateway_;
  FakeConsent consent_;
  FakeBilling billing_;
  bool gatewayFails_ = false;
  bool networkReachable_ = true;
  bool rewardApplies_ = true;
  bool loadCloudInSync_ = false;
  // Stays at -1 until a cloud load has answered, which tells "no answer yet" apart from a real
  // status.
  std::int64_t cloudLoadStatus_ = -1;
  std::string configError_;
  std::optional<game::GoogleSdkLocalConfig> flowConfig_;
  int completions_ = 0;
  std::vector<std::string> steps_;
  std::mutex tokensMutex_;
  std::vector<std::string> tokens_;
  std::vector<std::string> nonces_;
};

}  // namespace google_flow_testing
