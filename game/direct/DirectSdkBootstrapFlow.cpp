/*
 * Brings the host SDK up step by step and then acts on its events: the configuration is loaded and
 * checked, the host initialized, its UI, the snapshot provider and the cloud gate set up, and
 * Bootstrap called. generation_ numbers the attempts; event handlers, provider and loading routine
 * compare the number they captured with it, so leftovers of an earlier attempt have no effect.
 * State flags decide which requests pass, and the first account bound is kept until the next
 * StartAttempt. Replaceable parts are reached through DirectFlowSeams. Fail stores the text for
 * the retry panel.
 */
#include "game/direct/DirectSdkBootstrapFlow.h"

#include <exception>

#include "engine/core/ApplicationEvents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/time/Time.h"
#include "engine/ui/ImmediatePanel.h"
#include "game/common/Configuration.h"
#include "game/direct/DirectCloudWriteGate.h"
#include "game/direct/DirectVantaroSnapshotProvider.h"
#include "game/direct/PaymentWaitingOverlay.h"
#include "game/direct/ProjectUiBridge.h"
#include "game/direct/ProjectUiManager.h"
#include "game/direct/ProjectUiRefresh.h"
#include "game/orvane/MainThreadDispatcher.h"
#include "game/orvane/OrvaneSdkHost.h"
#include "game/orvane/SdkEvents.h"
#include "game/player/save/CoreData.h"

namespace game {

using OrvaneSDK::OrvaneSdkHost;
using OrvaneSDK::SdkEvents;

namespace {

// The packaged file, read whole at once: done as soon as it is opened.
class ResourceConfigRequest final : public DirectConfigRequest {
 public:
  explicit ResourceConfigRequest(std::string_view path) : resource_(engine::Resources::LoadText(path)) {}
  bool IsDone() override { return true; }
  bool Succeeded() override { return static_cast<bool>(resource_); }
  std::string Text() override { return resource_.text.value_or(std::string()); }
  void Abort() override {}

 private:
  engine::TextResource resource_;
};

std::unique_ptr<DirectConfigRequest> OpenConfig(std::string_view path, double timeoutSeconds) {
  // An installed hook replaces the packaged file. The timeout goes to the hook alone, since the
  // built-in request is done as soon as it exists.
  const auto& open = DirectFlowSeams::Installed().openConfig;
  if (open) return open(path, timeoutSeconds);
  return std::make_unique<ResourceConfigRequest>(path);
}

// The game's write gate behind the flow's view of it.
class LiveCloudGate final : public DirectCloudGate {
 public:
  LiveCloudGate(const std::string& queueFolder, DirectCloudHostActions actions)
      : gate_(DirectCloudPendingStore(queueFolder), std::move(actions.markDirty), std::move(actions.saveNow),
              std::move(actions.hostStop)) {}
  void BeginAttempt(const std::string& account, std::int64_t generation) override {
    gate_.BeginAttempt(account, generation);
  }
  void OnReady(std::int64_t generation) override { gate_.OnReady(generation); }
  void OnCloudState(const std::string& state, std::int64_t generation) override {
    gate_.OnCloudState(state, generation);
  }
  void RequestBusinessSave(const std::string& reason, std::int64_t generation) override {
    gate_.RequestBusinessSave(reason, generation);
  }
  void OnHostStop(std::int64_t generation) override { gate_.OnHostStop(generation); }
  void Suspend() override { gate_.Suspend(); }

 private:
  DirectCloudWriteGate gate_;
};

std::unique_ptr<DirectCloudGate> CreateGate(const std::string& queueFolder, DirectCloudHostActions actions) {
  const auto& create = DirectFlowSeams::Installed().createCloudGate;
  if (create) return create(queueFolder, std::move(actions));
  return std::make_unique<LiveCloudGate>(queueFolder, std::move(actions));
}

std::shared_ptr<OrvaneSDK::OrvaneSdkSnapshotProvider> CreateProvider(int maxBytes, std::function<bool()> isValid) {
  const auto& create = DirectFlowSeams::Installed().createSnapshotProvider;
  if (create) return create(maxBytes, std::move(isValid));
  // The ledger is built on each call for the owner passed in, so the credits come from that
  // account's ledger and not from one fixed at registration.
  return DirectVantaroSnapshotProvider::ForHost(
      maxBytes, std::move(isValid), &ProjectUiRefresh::RefreshCoinAndPlayerInfo,
      [](const std::string& owner) { return DirectCreditLedger(engine::DataFolder::Ensure(), owner).Credits(); });
}

// A missing member and one of another type both give the fallback, so {"state": 3} reads like a
// payload without "state".
std::string MemberText(const engine::Json& payload, std::string_view key, std::string_view fallback) {
  const auto found = payload.find(key);
  if (found != payload.end() && found->is_string()) return found->get<std::string>();
  return std::string(fallback);
}

// Also false when the member is missing or not a boolean, so asking for false needs an explicit
// false in the payload.
bool MemberIs(const engine::Json& payload, std::string_view key, bool value) {
  const auto found = payload.find(key);
  return found != payload.end() && found->is_boolean() && found->get<bool>() == value;
}

}  // namespace

DirectFlowSeams& DirectFlowSeams::Installed() {
  // Built on first use and shared by the whole process. The hooks are looked up at each use, so
  // one has to be installed before the flow reaches the step that asks for it.
  static DirectFlowSeams seams;
  return seams;
}

// ---- instance ------------------------------------------------------------------------

DirectSdkBootstrapFlow& DirectSdkBootstrapFlow::EnsureInstance() {
  if (instance != nullptr) return *instance;
  engine::GameObject* object = engine::GameObject::Create(std::string(ObjectName));
  engine::DontDestroyOnLoad(object);
  object->AddComponent<DirectSdkBootstrapFlow>();
  // The dereference relies on ClaimUniqueInstance having set the pointer by the time AddComponent
  // returns.
  return *instance;
}

void DirectSdkBootstrapFlow::InstallAsRuntimeChannel() {
  // The first function may give null and creates nothing; the second creates the flow when there
  // is none.
  GoogleSdkRuntime::InstallChannel({
      [] { return static_cast<GoogleSdkRuntime::OnlineChannel*>(instance); },
      []() -> GoogleSdkRuntime::OnlineChannel& { return EnsureInstance(); },
  });
}

// A second copy destroys its own game object and leaves the first in place. Claiming again from
// the current instance succeeds.
bool DirectSdkBootstrapFlow::ClaimUniqueInstance() {
  if (instance != nullptr && instance != this) {
    engine::Destroy(gameObject());
    return false;
  }
  instance = this;
  return true;
}

void DirectSdkBootstrapFlow::ReleaseUniqueInstance() {
  // The test keeps a refused duplicate from clearing the pointer to the live instance.
  if (instance == this) instance = nullptr;
}

void DirectSdkBootstrapFlow::Awake() {
  // Repeated from EnsureInstance so that a flow created in another way is kept across scene loads
  // too.
  engine::DontDestroyOnLoad(gameObject());
  panel_ = gameObject()->AddComponent<engine::ImmediatePanel>();
  // The handler captures a bare this, so OnDestroy has to unsubscribe it before the object goes.
  pauseSubscription_ =
      engine::ApplicationEvents::pauseChanged().Subscribe([this](const engine::ApplicationPauseChanged& change) {
        OnPauseChanged(change.paused);
      });
}

void DirectSdkBootstrapFlow::OnDestroy() {
  DropSubscription();
  engine::ApplicationEvents::pauseChanged().Unsubscribe(pauseSubscription_);
  if (instance == this) instance = nullptr;
}

bool DirectSdkBootstrapFlow::CanUsePayments() const {
  // purchaseBusy keeps this false while a purchase runs, until EndPurchase or the PurchaseFinished
  // event clears it.
  return ready_ && !shuttingDown_ && !purchaseBusy && OrvaneSdkHost::CanUsePayments();
}

// ---- start-up ------------------------------------------------------------------------

void DirectSdkBootstrapFlow::BeginBootstrap(std::function<void()> callback) {
  // Once the flow is ready, the callback runs inside this call. Otherwise it waits in completed_
  // for OnBootstrapReady and stays queued through failed attempts and retries.
  if (ready_ && !shuttingDown_) {
    if (callback) callback();
    return;
  }
  if (callback) completed_.push_back(std::move(callback));
  // Calls during a running attempt just queue. After a failure before the host was initialized, a
  // new call starts another attempt; after a later failure initialized_ is still set, so the way
  // on is Retry, which goes through a cold restart.
  if (!started_ && !initialized_) StartAttempt();
}

void DirectSdkBootstrapFlow::StartAttempt() {
  blocked_ = false;
  ready_ = false;
  localFailure_.reset();
  initFailureCode_.reset();
  account_.reset();
  started_ = true;
  // Raised before anything is started, so the subscription and the routine below capture the new
  // number while those of the old attempt no longer match.
  ++generation_;
  SuspendGate();
  OrvaneSDK::MainThreadDispatcher::EnsureExists();
  // Subscribed before the configuration is loaded, so that events raised during Initialize or
  // Bootstrap already reach this attempt.
  Subscribe(generation_);
  StartRoutine(LoadConfiguration(generation_), "DirectSdkConfigLoad");
}

void DirectSdkBootstrapFlow::Subscribe(std::int64_t generation) {
  DropSubscription();
  engine::Ref<DirectSdkBootstrapFlow> self(this);
  subscription_ = OrvaneSdkHost::AddOnEvent([self, generation](const std::string& name, const std::string& payload) {
    DirectSdkBootstrapFlow* flow = self.get();
    // Tested on each event, so a late one neither touches a flow that is gone nor acts for an
    // older attempt or during sign-out.
    if (flow == nullptr || flow->generation_ != generation || flow->shuttingDown_) return;
    flow->HandleEvent(name, payload);
  });
}

void DirectSdkBootstrapFlow::DropSubscription() {
  // Does nothing without a registered handler, so Subscribe, ColdRestart, SignOut and OnDestroy
  // can call it in any order.
  if (!subscription_) return;
  OrvaneSdkHost::RemoveOnEvent(*subscription_);
  subscription_.reset();
}

engine::Routine DirectSdkBootstrapFlow::LoadConfiguration(std::int64_t generation) {
  std::unique_ptr<DirectConfigRequest> request = OpenConfig(ConfigPath, ConfigTimeoutSeconds);
  // The deadline is kept here as well as given to the request, so a request that never finishes
  // still ends in ConfigLoadFailed. The built-in request is done at the first test and skips the
  // loop, so its text is applied without waiting a frame.
  const double deadline = engine::Time::realtimeSinceStartup() + ConfigTimeoutSeconds;
  while (!request->IsDone()) {
    // An outdated attempt leaves without calling Fail, which would put its error on the newer
    // attempt.
    if (generation != generation_) {
      request->Abort();
      co_return;
    }
    if (engine::Time::realtimeSinceStartup() >= deadline) {
      request->Abort();
      Fail(ConfigLoadFailed);
      co_return;
    }
    co_await engine::NextFrame();
  }
  if (!request->Succeeded()) {
    Fail(ConfigLoadFailed);
    co_return;
  }
  ApplyConfiguration(request->Text(), generation);
}

// Takes out the two settings the flow itself needs, then gives the host the whole text unchanged.
// A fault in either setting stops the start before the host is touched.
void DirectSdkBootstrapFlow::ApplyConfiguration(const std::string& text, std::int64_t generation) {
  try {
    const engine::Json config = engine::ReadObject(text);
    const std::int64_t bytes = engine::RequireInt(config, "cloudSaveMaxBytes");
    // Telemetry stays off when the member is missing. A "telemetry" that is not an object refuses
    // the whole configuration.
    bool telemetry = false;
    if (const auto found = config.find("telemetry"); found != config.end()) {
      if (!found->is_object()) throw engine::JsonError("MEMBER_TYPE", "telemetry must be an object");
      telemetry = engine::OptionalBool(*found, "enabled").value_or(false);
    }
    // Checked before the cast, which would otherwise turn 4294967297 into 1. Just the width is
    // tested here.
    if (bytes > INT32_MAX || bytes < INT32_MIN) throw engine::JsonError("MEMBER_TYPE", "cloudSaveMaxBytes is out of range");
    // Both members are set after the checks, so a refused configuration leaves the earlier values
    // in place.
    maxBytes_ = static_cast<int>(bytes);
    telemetryEnabled_ = telemetry;
  } catch (const std::exception& error) {
    engine::log::Warning(std::string("DirectSdkBootstrapFlow: configuration refused: ") + error.what());
    Fail(ConfigInvalid);
    return;
  }
  if (!OrvaneSdkHost::Initialize(text)) {
    Fail(ConfigInvalid);
    return;
  }
  // Set once the host has accepted the text. Account binding, telemetry, pause and quit handling
  // call the host only behind this flag.
  initialized_ = true;
  StartServices(generation);
}

void DirectSdkBootstrapFlow::StartServices(std::int64_t generation) {
  try {
    if (!OrvaneSdkHost::InstallBuiltinUi()) {
      Fail(UiInstallFailed);
      return;
    }
    // From here on RetryPanelShown hides the flow's own panel while the bootstrap is blocked.
    uiInstalled_ = true;
    RegisterSnapshotProvider(generation);
    const std::string folder = (engine::DataFolder::Ensure() / CloudQueueFolder).string();
    // Replaces the gate of an earlier attempt. The new one has no account yet; BindAccount gives
    // it one through BeginAttempt when the host reports a user.
    cloud_ = CreateGate(folder, DirectCloudHostActions{
                                    [](const std::string& reason) { OrvaneSdkHost::MarkCloudDirty(reason); },
                                    [](const std::string& reason) { OrvaneSdkHost::SaveCloudNow(reason); },
                                    [] { OrvaneSdkHost::OnHostStop(); },
                                });
    // Comes last because the events it sets off are handled with the UI, the provider and the gate
    // prepared above.
    OrvaneSdkHost::Bootstrap();
  } catch (const std::exception& error) {
    engine::log::Warning(std::string("DirectSdkBootstrapFlow: services could not start: ") + error.what());
    Fail(ServicesFailed);
  }
}

// Has to be called again for each new generation. The validity test captures the number given, so
// an older provider reports itself invalid once generation_ moves on; it also does so during
// sign-out.
void DirectSdkBootstrapFlow::RegisterSnapshotProvider(std::int64_t generation) {
  engine::Ref<DirectSdkBootstrapFlow> self(this);
  // The provider refuses a maxBytes of 0 or less.
  snapshot_ = CreateProvider(maxBytes_, [self, generation] {
    const DirectSdkBootstrapFlow* flow = self.get();
    return flow != nullptr && !flow->shuttingDown_ && flow->generation_ == generation;
  });
  OrvaneSdkHost::SetSnapshotProvider(snapshot_);
}

// Clearing started_ lets BeginBootstrap start again, provided the host was never initialized.
// Queued callbacks are neither called nor dropped. The message is kept for the panel, while the
// diagnostic says no more than "failed".
void DirectSdkBootstrapFlow::Fail(std::string_view message) {
  started_ = false;
  ready_ = false;
  SuspendGate();
  localFailure_ = std::string(message);
  Diagnostic("startup", "failed");
}

void DirectSdkBootstrapFlow::SuspendGate() {
  if (cloud_) cloud_->Suspend();
}

// True only when an account is bound and is still the one the host reports. The first usable id is
// stored and opens the gate's attempt; later calls compare against it, which is why the gate's
// users call this first.
bool DirectSdkBootstrapFlow::BindAccount() {
  if (!initialized_) return false;
  const std::string id = OrvaneSdkHost::GetUserId();
  // A blank id means that nobody is signed in yet. It leaves an account bound earlier as it is.
  if (id.find_first_not_of(" \t\r\n") == std::string::npos) return false;
  if (account_ && *account_ == id) return true;
  if (account_) {
    // A different account within one attempt is never rebound.
    SuspendGate();
    ready_ = false;
    return false;
  }
  account_ = id;
  if (cloud_) {
    // A queue that cannot be read suspends the gate but leaves the account bound, so start-up can
    // go on without it.
    try {
      cloud_->BeginAttempt(id, generation_);
    } catch (const std::exception&) {
      CloudUnavailable("queue_read_failed");
    }
  }
  return true;
}

void DirectSdkBootstrapFlow::CloudUnavailable(std::string_view reason) {
  SuspendGate();
  Diagnostic("cloud_state", reason);
}

// Lets through ASCII letters, digits and underscores, at most 64 characters. Anything else is
// replaced as a whole, so "timeout: 5s" becomes "unknown" and no free text from the host ends up
// in the log or in telemetry.
std::string DirectSdkBootstrapFlow::SanitizedReason(std::string_view reason) {
  if (reason.empty() || reason.size() > 64) return "unknown";
  for (const char c : reason) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '_') return "unknown";
  }
  return std::string(reason);
}

void DirectSdkBootstrapFlow::Diagnostic(std::string_view phase, std::string_view reason) {
  const std::string sent = SanitizedReason(reason);
  engine::log::Warning("[OrvaneSDK host] " + std::string(phase) + ": " + sent);
  // The log line above is written in any case; telemetry needs an initialized host and the
  // configuration's consent. A "redeem" diagnostic is tracked as "host_redeem".
  if (!initialized_ || !telemetryEnabled_) return;
  engine::Json properties = engine::Json::object();
  properties["phase"] = std::string(phase);
  properties["reason"] = sent;
  properties["schema"] = 1;
  try {
    OrvaneSdkHost::TrackEvent("host_" + std::string(phase), engine::WriteCompact(properties));
  } catch (const std::exception&) {
    // Telemetry is fire and forget: a host that refuses it changes nothing for the player.
  }
}

// ---- host events ---------------------------------------------------------------------

void DirectSdkBootstrapFlow::EndPurchase(std::string_view message) {
  // Cleared before the UI calls, so an error in one of them does not leave payments disabled.
  purchaseBusy = false;
  PaymentWaitingOverlay::Hide();
  ProjectUiBridge::FloatingTextRaw(message);
}

// Reading the payload and acting on it are guarded separately. When the text cannot be read, a
// redemption or a verified purchase still gets an ending, because a caller or the waiting overlay
// depends on that event.
void DirectSdkBootstrapFlow::HandleEvent(const std::string& name, const std::string& payloadJson) {
  engine::Json payload;
  try {
    payload = engine::ReadObject(payloadJson);
  } catch (const std::exception&) {
    Diagnostic("event", "invalid_payload");
    const auto& seams = DirectFlowSeams::Installed();
    if (name == SdkEvents::RedeemResult && seams.failRedeem) seams.failRedeem(*this, std::string(RedeemFailed));
    if (name == SdkEvents::PurchaseVerified) EndPurchase(PaymentRewardsPending);
    return;
  }
  try {
    DispatchEvent(name, payload, payloadJson);
  } catch (const std::exception&) {
    Diagnostic("event", "host_processing_failed");
    // The gate may have missed a change of state, so it is suspended rather than left working on
    // an old one.
    if (name == SdkEvents::CloudSyncStateChanged) CloudUnavailable("state_processing_failed");
    const auto& seams = DirectFlowSeams::Installed();
    if (name == SdkEvents::RedeemResult && seams.failRedeem) seams.failRedeem(*this, std::string(RedeemFailed));
  }
}

// Maps each host event to its effect on the flow; a name not listed here is ignored. Hooks for
// purchases and redemptions get the raw payload text, not the parsed object.
void DirectSdkBootstrapFlow::DispatchEvent(const std::string& name, const engine::Json& payload,
                                           const std::string& payloadJson) {
  const auto& seams = DirectFlowSeams::Installed();
  if (name == SdkEvents::OnInitResult) {
    OnInitResult(payload);
  } else if (name == SdkEvents::BootstrapProgress) {
    OnBootstrapProgress(payload);
  } else if (name == SdkEvents::BootstrapBlocked) {
    ready_ = false;
    // Remembered so that OnBootstrapProgress can tell a restart after a block from the ordinary
    // first validation.
    blocked_ = true;
    SuspendGate();
    Diagnostic("bootstrap", MemberText(payload, "errorCode", "UNKNOWN"));
  } else if (name == SdkEvents::LoginStateChanged) {
    (void)BindAccount();
  } else if (name == SdkEvents::BootstrapReady) {
    OnBootstrapReady();
  } else if (name == SdkEvents::BootstrapExitRequested) {
    Quit();
  } else if (name == SdkEvents::PurchaseStarted) {
    OnPurchaseStarted();
  } else if (name == SdkEvents::PaymentUiStateChanged) {
    if (MemberIs(payload, "visible", true)) PaymentWaitingOverlay::Show(PaymentProcessing);
    else PaymentWaitingOverlay::Hide();
  } else if (name == SdkEvents::PurchasePending) {
    EndPurchase(PaymentPendingText);
  } else if (name == SdkEvents::PurchaseCanceled) {
    EndPurchase(PaymentCanceledText);
  } else if (name == SdkEvents::PurchaseStartFailed) {
    EndPurchase(PaymentStartFailedText);
  } else if (name == SdkEvents::PurchaseVerified) {
    // With a hook installed, ending the purchase is the hook's task: neither purchaseBusy nor the
    // overlay is changed here.
    if (seams.handlePurchase) seams.handlePurchase(*this, payloadJson);
    else EndPurchase(PaymentRewardsPending);
  } else if (name == SdkEvents::PurchaseFinished) {
    // Ends the purchase like EndPurchase but shows no text.
    purchaseBusy = false;
    PaymentWaitingOverlay::Hide();
    if (MemberText(payload, "finalizationState", "") == "FINALIZATION_PENDING") {
      Diagnostic("payment", "platform_finalization_pending");
    }
  } else if (name == SdkEvents::RedeemResult) {
    if (seams.handleRedeem) seams.handleRedeem(*this, payloadJson);
  } else if (name == SdkEvents::CloudSyncStateChanged) {
    OnCloudSyncState(payload);
  }
}

void DirectSdkBootstrapFlow::OnInitResult(const engine::Json& payload) {
  if (!MemberIs(payload, "ok", false)) return;
  ready_ = false;
  localFailure_ = std::string(InitConfigProblem);
  const std::string code = MemberText(payload, "errorCode", "UNKNOWN");
  // A code reported again is dropped. The sequence CONFIG_INVALID, UNKNOWN, CONFIG_INVALID gives
  // two diagnostics and leaves UNKNOWN stored.
  if (initFailureCode_ && *initFailureCode_ == code) return;
  // A generic CONFIG_INVALID never replaces a more specific code.
  if (!initFailureCode_ || *initFailureCode_ == "CONFIG_INVALID" || code != "CONFIG_INVALID") {
    initFailureCode_ = code;
    Diagnostic("init", code);
  }
}

void DirectSdkBootstrapFlow::OnBootstrapProgress(const engine::Json& payload) {
  // The host starts over after a block: a new attempt begins on its side.
  if (MemberText(payload, "stage", "") != "config_validating" || !blocked_) return;
  blocked_ = false;
  ready_ = false;
  // The new number outdates the current handler and provider, so both are registered again below.
  // The account stays bound, and the gate starts a new attempt for it under the same number.
  ++generation_;
  if (account_ && cloud_) {
    try {
      cloud_->BeginAttempt(*account_, generation_);
    } catch (const std::exception&) {
      CloudUnavailable("queue_read_failed");
    }
  }
  RegisterSnapshotProvider(generation_);
  Subscribe(generation_);
}

void DirectSdkBootstrapFlow::OnBootstrapReady() {
  // Being ready without a confirmed account counts as a failed start, so no waiting callback runs.
  if (!BindAccount()) {
    Fail(SignInUnconfirmed);
    return;
  }
  localFailure_.reset();
  blocked_ = false;
  // Set before the hooks and callbacks below, so a BeginBootstrap call made from one of them is
  // answered at once instead of queued.
  ready_ = true;
  if (cloud_) {
    try {
      cloud_->OnReady(generation_);
    } catch (const std::exception&) {
      CloudUnavailable("queue_flush_failed");
    }
  }
  if (const auto& recover = DirectFlowSeams::Installed().recoverRedeemReceipts) {
    // Receipts are recovered before the waiting callbacks run. An error here is reported and does
    // not hold up the start.
    try {
      recover(*this);
    } catch (const std::exception&) {
      Diagnostic("redeem", "receipt_read_failed");
    }
  }
  std::vector<std::function<void()>> callbacks;
  // Swapped out first, so each callback runs once even if the ready event comes again, and one
  // that calls BeginBootstrap or SignOut does not change the list being walked.
  callbacks.swap(completed_);
  for (auto& callback : callbacks) callback();
}

void DirectSdkBootstrapFlow::OnCloudSyncState(const engine::Json& payload) {
  const std::string state = MemberText(payload, "state", "");
  // The account is confirmed first, so a state that arrives after the host changed users is not
  // passed to the gate.
  if (BindAccount() && cloud_) cloud_->OnCloudState(state, generation_);
  // Reported even when the gate was not told. An empty state appears as "unknown" through
  // SanitizedReason.
  Diagnostic("cloud_state", state);
}

// ---- requests from the game ----------------------------------------------------------

void DirectSdkBootstrapFlow::StartPurchase(const RechargeProductDefinition& definition) {
  const auto& start = DirectFlowSeams::Installed().startPurchase;
  if (start) {
    start(*this, definition);
  } else {
    engine::log::Warning("DirectSdkBootstrapFlow: purchases are not part of this build");
    ProjectUiBridge::FloatingText("purchaseStartFailed");
  }
}

void DirectSdkBootstrapFlow::Redeem(const std::string& code, GoogleSdkRuntime::ResultCallback callback) {
  const auto& redeem = DirectFlowSeams::Installed().redeem;
  if (redeem) {
    redeem(*this, code, std::move(callback));
  } else if (callback) {
    callback(false, std::string(RedeemFailed));
  }
}

void DirectSdkBootstrapFlow::RequestSave(const std::string& reason) {
  // Requests made during sign-out are dropped, so clearing the local account cannot queue a save
  // of the emptied data.
  if (shuttingDown_) return;
  bool bound = false;
  try {
    bound = BindAccount();
  } catch (const std::exception&) {
    Diagnostic("cloud_request", "account_unavailable");
    return;
  }
  // Without a confirmed account or a gate the request is dropped, not kept for later.
  if (!bound || !cloud_) return;
  try {
    cloud_->RequestBusinessSave(std::string(DirectCloudWriteGate::MapBusinessReason(reason)), generation_);
  } catch (const std::exception&) {
    Diagnostic("cloud_request", "pending_queue_failed");
  }
}

// ---- retry panel ---------------------------------------------------------------------

bool DirectSdkBootstrapFlow::RetryPanelShown() const {
  if (!localFailure_ || localFailure_->empty()) return false;
  // While the bootstrap is blocked and the host's own UI is installed, this panel stays hidden
  // even with a failure text set, so the two do not cover each other.
  return !(blocked_ && uiInstalled_);
}

// The width is a share of the screen up to a fixed maximum, and the box is centred: a box 600 wide
// on a screen 1000 wide starts at 200.
engine::PixelRect DirectSdkBootstrapFlow::RetryPanelRect(float screenWidth, float screenHeight) {
  const float width = std::min(screenWidth * PanelWidthShare, PanelMaxWidth);
  return {(screenWidth - width) * 0.5f, screenHeight * PanelTopShare, width, PanelHeight};
}

// The panel is immediate, so it has to be drawn again in each frame in which it is to be seen.
void DirectSdkBootstrapFlow::Update() {
  if (RetryPanelShown()) DrawRetryPanel();
}

void DirectSdkBootstrapFlow::DrawRetryPanel() {
  const engine::PixelRect box = RetryPanelRect(static_cast<float>(engine::Camera::screenWidth()),
                                               static_cast<float>(engine::Camera::screenHeight()));
  constexpr float kMargin = 20.0f;
  constexpr float kButtonHeight = 60.0f;
  // Three margins are taken off, for left, middle and right: a box 660 wide leaves two buttons of
  // (660 - 60) / 2 = 300.
  const float buttonWidth = (box.width - 3.0f * kMargin) * 0.5f;
  const float buttonTop = box.y + box.height - kMargin - kButtonHeight;
  panel_->Box(box);
  // The height subtracts two margins, so the text starts one margin below the top of the box and
  // ends one margin above the buttons.
  panel_->Label({box.x + kMargin, box.y + kMargin, box.width - 2.0f * kMargin, buttonTop - box.y - 2.0f * kMargin},
                *localFailure_);
  const bool retry = panel_->Button({box.x + kMargin, buttonTop, buttonWidth, kButtonHeight}, RetryButtonText);
  const bool quit =
      panel_->Button({box.x + 2.0f * kMargin + buttonWidth, buttonTop, buttonWidth, kButtonHeight}, QuitButtonText);
  // Acted on after the whole panel is drawn, because Retry can clear or replace the text the label
  // uses. If both buttons report a press, Retry wins.
  if (retry) Retry();
  else if (quit) Quit();
}

void DirectSdkBootstrapFlow::Retry() {
  // An uninitialized host has nothing to tear down, so a plain new attempt is enough; otherwise
  // the host must be reset first.
  if (!initialized_) {
    StartAttempt();
    return;
  }
  // A cold restart would cut a running purchase or redemption off from its result, so the panel
  // changes its text instead.
  if (shuttingDown_ || purchaseBusy || redeemBusy) {
    localFailure_ = std::string(RestartNeeded);
    return;
  }
  ColdRestart();
}

// The gate, the handler and the routines are stopped before the host is reset, so nothing of the
// old attempt reacts to the reset.
void DirectSdkBootstrapFlow::ColdRestart() {
  SuspendGate();
  DropSubscription();
  StopAllRoutines();
  OrvaneSdkHost::ResetForColdStart();
  // StartAttempt does not clear these two flags itself. With initialized_ left set, the new
  // attempt would pass for one whose host is already up.
  uiInstalled_ = false;
  initialized_ = false;
  StartAttempt();
}

void DirectSdkBootstrapFlow::Quit() {
  if (engine::Engine* engine = engine::Engine::Current()) engine->RequestQuit();
}

// ---- pause and quit ------------------------------------------------------------------

void DirectSdkBootstrapFlow::SaveLives() {
  if (Configuration::instance != nullptr) Configuration::instance->SaveLifeInfo();
}

void DirectSdkBootstrapFlow::ForwardHostStop() {
  // A gate error is left to latch the gate; it is not the flow's to swallow.
  if (BindAccount() && cloud_) cloud_->OnHostStop(generation_);
}

void DirectSdkBootstrapFlow::OnPauseChanged(bool pause) {
  // Repeated notices with the same value are dropped, so one pause does not reach the host twice.
  if (!initialized_ || shuttingDown_ || pause == paused_) return;
  // Recorded before the host calls, so if one of them throws, the pause still counts as delivered
  // and quitting does not repeat it.
  paused_ = pause;
  if (!pause) {
    OrvaneSdkHost::OnHostResume();
    return;
  }
  // Lives are saved before the host and the gate are told, since their work on a pause may be the
  // last thing to run.
  SaveLives();
  OrvaneSdkHost::OnHostPause();
  ForwardHostStop();
}

void DirectSdkBootstrapFlow::OnApplicationQuit() {
  if (!initialized_ || shuttingDown_) return;
  SaveLives();
  // A quit that follows a pause skips this part, because OnPauseChanged has told the host and the
  // gate already.
  if (!paused_) {
    OrvaneSdkHost::OnHostPause();
    ForwardHostStop();
  }
  OrvaneSdkHost::OnHostDestroy();
}

// ---- sign-out ------------------------------------------------------------------------

void DirectSdkBootstrapFlow::SignOut(SignOutCallback callback) {
  const auto answer = [&callback](bool success, std::string_view message) {
    if (callback) callback(success, std::string(message));
  };
  if (!initialized_ || shuttingDown_ || purchaseBusy || redeemBusy) {
    answer(false, OperationPending);
    return;
  }
  // Raised before the host call, so that events, payments and save requests arriving meanwhile are
  // turned away. This function lowers it again only when the host did not sign out.
  shuttingDown_ = true;
  bool signedOut = false;
  try {
    // A throw leaves signedOut false and is handled like a refusal.
    signedOut = OrvaneSdkHost::SignOut();
  } catch (const std::exception& error) {
    engine::log::Warning(std::string("DirectSdkBootstrapFlow: host sign-out failed: ") + error.what());
  }
  if (!signedOut) {
    shuttingDown_ = false;
    bool stillSignedIn = true;
    try {
      stillSignedIn = OrvaneSdkHost::IsSignedIn();
    } catch (const std::exception& error) {
      // Unknown is treated as still signed in: the account is kept rather than dropped.
      engine::log::Warning(std::string("DirectSdkBootstrapFlow: sign-in state unknown after sign-out: ") + error.what());
    }
    // The host refused, yet the account is gone: the flow moves to its failed state so the player
    // can start over from the panel.
    if (!stillSignedIn) {
      ready_ = false;
      SuspendGate();
      Fail(SignInLost);
    }
    PaymentWaitingOverlay::Hide();
    answer(false, SignOutFailed);
    return;
  }
  ready_ = false;
  SuspendGate();
  // The new number invalidates the provider's validity test. The callbacks cleared below were
  // waiting on the account that has just left and are dropped without being called.
  ++generation_;
  StopAllRoutines();
  completed_.clear();
  redeemCallback = nullptr;
  DropSubscription();
  // On a failed cleanup shuttingDown_ stays set, so there is no restart on half-cleared data, and
  // Retry answers with RestartNeeded.
  if (!CleanLocalAccount()) {
    localFailure_ = std::string(CleanupFailed);
    answer(false, CleanupFailed);
    return;
  }
  PaymentWaitingOverlay::Hide();
  if (const auto& close = DirectFlowSeams::Installed().closeGiftCodeView) close();
  ProjectUiManager::ClearInfo();
  // Answered before the restart, while the caller and its scene still exist.
  answer(true, "");
  // When the application cannot be restarted, the same result is reached within the process: the
  // host is reset and ReloadStart rebuilds the game from the start scene. That routine is started
  // here, after StopAllRoutines, which would have ended it.
  if (OrvaneSdkHost::RestartApplication()) return;
  OrvaneSdkHost::ResetForColdStart();
  GoogleSdkRuntime::ResetHostState();
  StartRoutine(ReloadStart(), "DirectSdkReloadStart");
}

bool DirectSdkBootstrapFlow::CleanLocalAccount() {
  // Clearing the save must not be announced as a change to upload. The handler below catches the
  // error instead of returning, so notifications are switched on again after a failed cleanup too.
  GoogleSdkRuntime::SuppressCloudSaveNotifications(true);
  bool cleaned = true;
  try {
    if (CoreData::instance != nullptr) CoreData::instance->ClearDirectAccount();
    if (Configuration::instance != nullptr) {
      Configuration::instance->ClearDirectAccount();
      // Saved inside the guarded block, so preferences that cannot be written count as a failed
      // cleanup.
      Configuration::instance->preferenceStore().Save();
    }
  } catch (const std::exception& error) {
    engine::log::Error(std::string("DirectSdkBootstrapFlow: local cleanup after sign-out failed: ") + error.what());
    cleaned = false;
  }
  GoogleSdkRuntime::SuppressCloudSaveNotifications(false);
  return cleaned;
}

engine::Routine DirectSdkBootstrapFlow::ReloadStart() {
  if (engine::World* world = engine::World::Current()) {
    for (engine::GameObject* root : world->KeptRootObjects()) {
      // This object is spared for now because the routine runs on it and still has to load the
      // scene; it is destroyed as the last step.
      if (root != gameObject()) engine::Destroy(root);
    }
  }
  // Cleared before the wait, so nothing finds the destroyed objects through these pointers and the
  // start scene can set up new ones.
  CoreData::instance = nullptr;
  Configuration::instance = nullptr;
  // Gives the destroyed roots a frame to go before the start scene is loaded.
  co_await engine::NextFrame();
  // Given up before the load; otherwise ClaimUniqueInstance would take a flow created by the start
  // scene for a duplicate and destroy it.
  if (instance == this) instance = nullptr;
  (void)engine::SceneManager::LoadScene(StartSceneName);
  engine::Destroy(gameObject());
}

}  // namespace game
