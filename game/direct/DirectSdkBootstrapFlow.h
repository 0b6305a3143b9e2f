#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/json/StrictJson.h"
#include "engine/render/RenderTypes.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/direct/DirectFlowSeams.h"
#include "game/direct/DirectRedeemReceipts.h"
#include "game/direct/GiftCodeRedeemOutcome.h"
#include "game/host/GoogleSdkRuntime.h"

namespace engine {
class ImmediatePanel;
}

namespace game {

// Brings the host SDK up and keeps the game in step with it: loads the packaged
// configuration, initialises the bridge, registers the snapshot provider and the cloud
// write gate, binds the signed-in account, reacts to every host event, shows the retry
// panel when start-up fails, forwards pause and quit, and signs out with a full reload of
// "Start". One live instance on an object kept across scene loads.
//
// Every attempt carries a generation; event handlers, snapshot validity checks and gate
// calls made for an older generation do nothing. Main thread only: host events reach it
// through the bridge's dispatcher.
class DirectSdkBootstrapFlow final : public engine::Component, public GoogleSdkRuntime::OnlineChannel {
 public:
  using SignOutCallback = std::function<void(bool success, const std::string& message)>;

  static constexpr std::string_view ObjectName = "DirectSdkBootstrapFlow";
  static constexpr std::string_view ConfigPath = "config/orsdk_direct_config.json";
  static constexpr std::string_view CloudQueueFolder = "orsdk-cloud-queue";
  static constexpr std::string_view StartSceneName = "Start";
  static constexpr double ConfigTimeoutSeconds = 30.0;
  static constexpr int DefaultMaxBytes = 524288;

  // Retry panel texts and geometry.
  static constexpr std::string_view RetryButtonText = "Retry";
  static constexpr std::string_view QuitButtonText = "Quit";
  static constexpr float PanelMaxWidth = 700.0f;
  static constexpr float PanelWidthShare = 0.9f;
  static constexpr float PanelHeight = 220.0f;
  static constexpr float PanelTopShare = 0.35f;

  // Player texts.
  static constexpr std::string_view ConfigLoadFailed = "Configuration could not be loaded.";
  static constexpr std::string_view ConfigInvalid = "SDK configuration is invalid.";
  static constexpr std::string_view UiInstallFailed = "The SDK interface could not be installed.";
  static constexpr std::string_view ServicesFailed = "Online services could not be started.";
  static constexpr std::string_view InitConfigProblem = "This version of the game has a configuration problem.";
  static constexpr std::string_view SignInUnconfirmed = "Sign-in could not be confirmed.";
  static constexpr std::string_view SignInLost = "Sign-in must be restored. Please retry.";
  static constexpr std::string_view CleanupFailed = "Signed out, but local cleanup could not be completed. Please restart.";
  static constexpr std::string_view RestartNeeded = "Please restart the game to reload the SDK configuration.";
  static constexpr std::string_view OperationPending = "An operation is still pending. Please try again later.";
  static constexpr std::string_view SignOutFailed = "Sign out failed. Please try again.";
  static constexpr std::string_view RedeemFailed = "Redeem failed. Please try again later.";
  static constexpr std::string_view PaymentRewardsPending = "Payment rewards are pending. Please try again later.";
  static constexpr std::string_view PaymentProcessing = "Processing payment...";
  static constexpr std::string_view PaymentPendingText = "Payment is pending. No rewards have been delivered.";
  static constexpr std::string_view PaymentCanceledText = "Payment canceled.";
  static constexpr std::string_view PaymentStartFailedText = "Payment could not be started. Please try again.";

  static inline DirectSdkBootstrapFlow* instance = nullptr;

  // The live instance, or null.
  [[nodiscard]] static DirectSdkBootstrapFlow* Current() { return instance; }
  // The live instance, made on an object kept across scene loads when there is none.
  static DirectSdkBootstrapFlow& EnsureInstance();
  // Puts the flow behind GoogleSdkRuntime. The app and tests call it once.
  static void InstallAsRuntimeChannel();

  // Ready and not shutting down.
  [[nodiscard]] bool IsReady() const override { return ready_ && !shuttingDown_; }
  [[nodiscard]] bool CanUsePayments() const override;
  [[nodiscard]] bool CanRedeem() const override { return ready_ && !shuttingDown_ && !redeemBusy; }

  // Runs the callback once the host is ready with a signed-in user (at once when it is).
  void BeginBootstrap(std::function<void()> callback);
  void StartPurchase(const RechargeProductDefinition& definition) override;
  void Redeem(const std::string& code, GoogleSdkRuntime::ResultCallback callback) override;
  // Hands a save request of the game to the write gate under a queue reason.
  void RequestSave(const std::string& reason) override;
  void SignOut(SignOutCallback callback) override;

  // For the pieces that plug in beside the flow (purchases, gift codes, receipts).
  [[nodiscard]] bool BindAccount();
  void CloudUnavailable(std::string_view reason);
  // Logs "[OrvaneSDK host] phase: reason" and sends it as telemetry when enabled. A reason
  // that is not 1 to 64 letters, digits or "_" is sent as "unknown".
  void Diagnostic(std::string_view phase, std::string_view reason);
  // Clears purchaseBusy, hides the payment overlay and shows the message.
  void EndPurchase(std::string_view message);
  void HandleEvent(const std::string& name, const std::string& payloadJson);
  void OnPauseChanged(bool pause);
  // The application is about to quit.
  void OnApplicationQuit();

  // The retry panel: shown when a failure text is set, unless the host's own screens are
  // showing a block. Rect in logical screen pixels.
  [[nodiscard]] bool RetryPanelShown() const;
  [[nodiscard]] static engine::PixelRect RetryPanelRect(float screenWidth, float screenHeight);
  void Retry();
  void Quit();

  // The reason as telemetry carries it.
  [[nodiscard]] static std::string SanitizedReason(std::string_view reason);

  // Purchases and gift codes (DirectSdkBootstrapFlowPurchase.cpp). Installs them into
  // the flow's seams, binds the shops' buttons and the map's gift-code button.
  static void InstallPurchasesAndRedeem();
  // Asks the host to sell an enabled product while payments can be used.
  void StartHostPurchase(const RechargeProductDefinition& product);
  // "PurchaseStarted": only a purchase this flow started is shown as running, so a start
  // reported after its purchase ended cannot leave payments blocked.
  void OnPurchaseStarted();
  // "PurchaseVerified": credits the product's coins and the host's extra once per
  // transaction key and confirms the purchase to the host.
  void HandlePurchase(const std::string& payloadJson);
  // Sends a trimmed code of at most 128 characters; answers at once when it cannot, else
  // with the host's result or, after 60 s of real time, with the timeout text.
  void RedeemWithHost(const std::string& code, GoogleSdkRuntime::ResultCallback callback);
  // "RedeemResult".
  void HandleRedeem(const std::string& payloadJson);
  // Ends the pending redemption, answering it with the outcome when there is one.
  void FinishRedeem(const std::optional<GiftCodeRedeemOutcome>& outcome);
  [[nodiscard]] static GiftCodeRedeemOutcome Failed(std::string message);
  // The redeem receipts of the bound account.
  [[nodiscard]] DirectRedeemReceipts RedeemReceipts();
  // The credit ledger of the bound account; std::logic_error when none is bound.
  [[nodiscard]] DirectCreditLedger CreditLedger() const;

  bool purchaseBusy = false;
  bool redeemBusy = false;
  // Pending redemption answer of the gift-code piece; dropped by sign-out.
  std::function<void(bool success, const std::string& message)> redeemCallback;

  [[nodiscard]] std::int64_t generation() const noexcept { return generation_; }
  [[nodiscard]] const std::optional<std::string>& account() const noexcept { return account_; }
  [[nodiscard]] const std::optional<std::string>& localFailure() const noexcept { return localFailure_; }
  [[nodiscard]] const std::optional<std::string>& initFailureCode() const noexcept { return initFailureCode_; }
  [[nodiscard]] bool started() const noexcept { return started_; }
  [[nodiscard]] bool initialized() const noexcept { return initialized_; }
  [[nodiscard]] bool blocked() const noexcept { return blocked_; }
  [[nodiscard]] bool uiInstalled() const noexcept { return uiInstalled_; }
  [[nodiscard]] bool shuttingDown() const noexcept { return shuttingDown_; }
  [[nodiscard]] bool telemetryEnabled() const noexcept { return telemetryEnabled_; }
  [[nodiscard]] int maxBytes() const noexcept { return maxBytes_; }
  [[nodiscard]] DirectCloudGate* cloud() const noexcept { return cloud_.get(); }
  [[nodiscard]] const std::shared_ptr<OrvaneSDK::OrvaneSdkSnapshotProvider>& snapshot() const noexcept {
    return snapshot_;
  }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool ClaimUniqueInstance() override;
  void ReleaseUniqueInstance() override;

  void StartAttempt();
  void Subscribe(std::int64_t generation);
  void DropSubscription();
  engine::Routine LoadConfiguration(std::int64_t generation);
  void ApplyConfiguration(const std::string& text, std::int64_t generation);
  void StartServices(std::int64_t generation);
  void RegisterSnapshotProvider(std::int64_t generation);
  void Fail(std::string_view message);
  void SuspendGate();
  void DispatchEvent(const std::string& name, const engine::Json& payload, const std::string& payloadJson);
  void OnInitResult(const engine::Json& payload);
  void OnBootstrapProgress(const engine::Json& payload);
  void OnBootstrapReady();
  void OnCloudSyncState(const engine::Json& payload);
  void ColdRestart();
  void SaveLives();
  void ForwardHostStop();
  bool CleanLocalAccount();
  engine::Routine ReloadStart();
  void DrawRetryPanel();
  engine::Routine RedeemTimeout(std::uint64_t request);

  std::shared_ptr<OrvaneSDK::OrvaneSdkSnapshotProvider> snapshot_;
  std::unique_ptr<DirectCloudGate> cloud_;
  std::optional<unsigned long long> subscription_;
  bool started_ = false;
  bool ready_ = false;
  bool initialized_ = false;
  bool shuttingDown_ = false;
  bool paused_ = false;
  bool uiInstalled_ = false;
  bool blocked_ = false;
  bool telemetryEnabled_ = false;
  std::int64_t generation_ = 0;
  std::optional<std::string> account_;
  std::optional<std::string> localFailure_;
  std::optional<std::string> initFailureCode_;
  std::vector<std::function<void()>> completed_;
  int maxBytes_ = DefaultMaxBytes;
  engine::ImmediatePanel* panel_ = nullptr;
  engine::SubscriptionId pauseSubscription_ = 0;
  // Numbers the redemptions, so that a timeout answers only the one it was started for.
  std::uint64_t redeemRequest_ = 0;
  engine::RoutineHandle redeemTimeout_;
};

}  // namespace game
