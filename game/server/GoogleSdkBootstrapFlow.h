#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/server/GameServerApi.h"
#include "game/server/GoogleLoginProvider.h"
#include "game/server/GoogleSdkBootstrapFlowSeams.h"
#include "game/server/GoogleSdkLocalConfig.h"
#include "game/server/JwtSession.h"
#include "game/server/StartupErrorCategory.h"

namespace engine {
class Preferences;
class CredentialStore;
}  // namespace engine

namespace game {

// What the flow is built from. Absent factories take the shipped pieces: the packaged
// configuration, libcurl transport and Google sign-in through the Java bridge.
struct GoogleSdkBootstrapDependencies {
  engine::Preferences* preferences = nullptr;
  engine::CredentialStore* credentials = nullptr;
  std::function<GoogleSdkLocalConfig(std::string& error)> loadConfig;
  std::function<std::unique_ptr<INetworkClient>()> makeNetworkClient;
  std::function<std::unique_ptr<ILoginProvider>(const GoogleSdkLocalConfig&)> makeLoginProvider;
  GoogleSdkBootstrapSeams seams;
};

// The server channel's start-up and account controller: legal documents, Google sign-in
// (silent, or through the login gateway), the game-server session, billing, the first
// cloud sync and order recovery, then the game is released. Also gift codes, sign-out and
// account switch. One instance, on the surviving object "GoogleSdkBootstrapFlow". Main
// thread only; every wait is a routine on this component.
class GoogleSdkBootstrapFlow : public engine::Component {
 public:
  static constexpr const char* ObjectName = "GoogleSdkBootstrapFlow";
  static constexpr std::int64_t JwtRefreshWindowSeconds = 3600;
  static constexpr double SilentSignInTimeoutSeconds = 10;
  static constexpr double InteractiveSignInTimeoutSeconds = 30;
  static constexpr double BillingInitTimeoutSeconds = 10;
  static constexpr double StartupWatchdogTimeoutSeconds = 40;
  static constexpr std::string_view LegalLocale = "en-US";

  enum class InteractiveAuthOutcome { Succeeded = 0, UserCancelled = 1, NeedsConsent = 2, Failed = 3 };

  using CompletionCallback = std::function<void()>;
  using ResultCallback = std::function<void(bool success, const std::string& message)>;

  static GoogleSdkBootstrapFlow* instance;
  // The flow, created on its surviving object when none exists; `dependencies` are used
  // only when it is created.
  static GoogleSdkBootstrapFlow& EnsureInstance(GoogleSdkBootstrapDependencies dependencies);

  void SetDependencies(GoogleSdkBootstrapDependencies value);

  void BeginBootstrap(CompletionCallback onCompleted);
  [[nodiscard]] bool CanUseOnlineFeatures() const;
  [[nodiscard]] bool CanUsePayments() const;
  [[nodiscard]] bool IsBootstrapCompleted() const noexcept { return bootstrapCompleted; }
  [[nodiscard]] std::string GetLocalizedPrice(const std::string& productId) const;
  void Redeem(const std::string& code, ResultCallback callback);
  void RedeemDetailed(const std::string& code, std::function<void(const ServiceResult<RedeemResponseData>&)> callback);
  // Credits the reward of a redeemed code and saves the cloud state at once; false when
  // the reward does not apply.
  bool CreditRedeemedReward(const RedeemResponseData& redeemed);
  void SignOut(ResultCallback callback);
  void SwitchAccount(ResultCallback callback);
  void MarkCloudSaveDirty(const std::string& reason);
  void SaveCloudSaveNow(const std::string& reason);
  // Buys the product through the purchase seam; refused (with a warning) while payments
  // cannot be used.
  void StartPurchase(const BillingProductDefinition& definition);
  // The player text of a key, or "" when it has none.
  [[nodiscard]] std::string LocalizedTextOrEmpty(std::string_view key) const {
    return LocalizedText(key).value_or(std::string());
  }
  [[nodiscard]] const GoogleSdkLocalConfig& Config() const noexcept { return config; }

  // Signs the player in as far as needed for a session and reports whether one exists.
  engine::Routine EnsureJwtSessionReadyRoutine(bool allowInteractive, std::function<void(bool)> callback,
                                               bool requireFreshGoogleAuth);

  [[nodiscard]] StartupErrorCategory FatalCategory() const noexcept { return fatalCategory; }
  [[nodiscard]] std::int32_t BootstrapAttempt() const noexcept { return bootstrapAttempt; }
  [[nodiscard]] bool IsBootstrapStarted() const noexcept { return bootstrapStarted; }
  [[nodiscard]] bool BillingAvailable() const noexcept { return billingAvailable; }
  [[nodiscard]] JwtSession* Session() const noexcept { return jwtSession.get(); }
  [[nodiscard]] GameServerApi* Api() const noexcept { return gameServerApi.get(); }
  // Starts a new bootstrap attempt after a failure (what the error screen's button does).
  void Retry();
  // The app is quitting: the cloud save is written now. (Going to the background is
  // heard from the engine's application events.)
  void OnApplicationQuit() { SaveCloudSaveNow("application_quit"); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct ServerAuthOutcome {
    bool success = false;
    bool needsConsent = false;
  };
  struct Flag {
    bool done = false;
    bool value = false;
  };

  void InitializeOnce();
  void BuildRuntimeServices();
  void StartBootstrap();
  engine::Routine BootstrapRoutine();
  engine::Routine LoginPhaseRoutine(std::shared_ptr<Flag> outcome);
  bool ValidateStartupConfiguration();
  engine::Routine EnsureSessionRoutine(bool allowInteractive, bool requireFreshGoogleAuth,
                                       std::shared_ptr<Flag> outcome);
  engine::Routine SilentSignInRoutine(std::shared_ptr<Flag> outcome);
  engine::Routine InteractiveSignInRoutine(std::optional<LoginLegalBundleResponseData> bundle,
                                           std::string statusMessage, std::shared_ptr<Flag> outcome);
  engine::Routine InteractiveAttemptRoutine(std::function<void(InteractiveAuthOutcome)> report);
  engine::Routine AuthenticateWithGameServer(PlatformSignInResult signIn, std::shared_ptr<ServerAuthOutcome> outcome);
  engine::Routine PostLoginPhaseRoutine();
  engine::Routine RedeemRoutine(std::string code,
                                std::function<void(const ServiceResult<RedeemResponseData>&)> callback);
  engine::Routine AccountResetRoutine(ResultCallback callback);

  void SetFatalCategory(StartupErrorCategory category);
  void ClassifyAuthFailure(const ServiceResult<AuthResponseData>* result);
  void UpdateLoading(float progress, std::string_view key);
  [[nodiscard]] std::optional<std::string> LocalizedText(std::string_view key) const;
  [[nodiscard]] std::string TextOr(std::string_view key, std::string_view fallback) const;
  void ShowBlockingError();
  void HideGateway();
  [[nodiscard]] ILoginGatewayView* VisibleGateway() const;
  [[nodiscard]] bool HasConsent() const;
  void ResetForNewSignIn();

  GoogleSdkBootstrapDependencies deps;
  GoogleSdkLocalConfig config;
  std::unique_ptr<JwtSession> jwtSession;
  std::unique_ptr<INetworkClient> networkClient;
  std::unique_ptr<GameServerApi> gameServerApi;
  std::unique_ptr<ILoginProvider> loginProvider;
  ILoginGatewayView* loginGateway = nullptr;
  std::optional<LoginLegalBundleResponseData> legalBundle;

  bool initialized = false;
  bool bootstrapStarted = false;
  bool bootstrapCompleted = false;
  bool authFlowRunning = false;
  bool signOutRunning = false;
  bool purchaseFlowRunning = false;
  bool billingAvailable = true;
  bool servicesBuilt = false;
  std::int32_t bootstrapAttempt = 0;
  std::vector<CompletionCallback> pendingBootstrapCompleted;
  StartupErrorCategory fatalCategory = StartupErrorCategory::None;
  std::string configLoadError;
  std::optional<std::uint64_t> pauseSubscription;
  // Outlives the component's callbacks: lambdas handed to other pieces check it first.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace game
