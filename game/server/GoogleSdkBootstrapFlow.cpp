/*
 * Runs startup sign-in as one persistent component: it checks configuration, loads legal
 * documents, signs in with Google, trades the Google token for a game server session, then starts
 * billing and account sync. BeginBootstrap starts the run and queues completion callbacks;
 * BootstrapRoutine supervises the login phase under a watchdog and ends in either the game or a
 * blocking error popup whose button calls Retry. Routines hand results to each other through
 * shared Flag and optional boxes that are polled each frame. The first fatal category recorded
 * decides the error shown, and authFlowRunning marks a sign-in in progress. Gift codes use the
 * same session path, while sign-out resets the state so that bootstrap can run again.
 */
#include "game/server/GoogleSdkBootstrapFlow.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/ApplicationEvents.h"
#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/StorageError.h"
#include "engine/text/AsciiText.h"
#include "engine/time/Time.h"
#include "game/server/GameServerLogMask.h"
#include "game/server/WebRequestNetworkClient.h"

namespace game {

namespace {

constexpr std::string_view kPrefix = "GoogleSdkBootstrapFlow: ";

void LogInfo(const std::string& message) { engine::log::Info(std::string(kPrefix) + message); }
void LogWarning(const std::string& message) { engine::log::Warning(std::string(kPrefix) + message); }

constexpr auto BoolText = &GameServerLogMask::FlagText;
constexpr auto OrEmpty = &GameServerLogMask::OrEmptyMarker;

double RealNow() { return engine::Time::realtimeSinceStartup(); }

// Waits inside these routines capture plain pointers to state the routine's frame keeps
// alive: GCC 12 releases the captures of a co_await temporary twice, so a shared_ptr
// captured by value there is freed while still in use.

bool HasAnyDocument(const LoginLegalBundleResponseData& bundle) {
  // An empty document list can still pass: a bundle carrying just privacy_policy counts as having
  // a document.
  return !bundle.documents.empty() || bundle.terms_of_service.has_value() || bundle.privacy_policy.has_value();
}

}  // namespace

// Set by Awake and cleared by OnDestroy of the same object; EnsureInstance relies on it to avoid
// creating a second flow.
GoogleSdkBootstrapFlow* GoogleSdkBootstrapFlow::instance = nullptr;

// If an instance already exists it is returned as it is and the dependencies argument is dropped.
// Callers that need their own dependencies must therefore be the first to call, or use
// SetDependencies before InitializeOnce has run.
GoogleSdkBootstrapFlow& GoogleSdkBootstrapFlow::EnsureInstance(GoogleSdkBootstrapDependencies dependencies) {
  if (instance != nullptr) return *instance;
  engine::GameObject* object = engine::GameObject::Create(ObjectName);
  // The flow has to outlive scene changes, including the load of the "Start" scene that
  // AccountResetRoutine itself requests.
  engine::DontDestroyOnLoad(object);
  auto* flow = object->AddComponent<GoogleSdkBootstrapFlow>();
  flow->SetDependencies(std::move(dependencies));
  return *flow;
}

// A second copy destroys its own game object and returns before subscribing, so a duplicate does
// not add another save on pause.
void GoogleSdkBootstrapFlow::Awake() {
  if (instance != nullptr && instance != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  pauseSubscription = engine::ApplicationEvents::pauseChanged().Subscribe(
      [this](const engine::ApplicationPauseChanged& change) {
        if (change.paused) SaveCloudSaveNow("application_pause");
      });
}

// Clearing the alive flag comes first because the gateway and error popup callbacks hold a copy of
// it and test it before touching this object. A duplicate rejected by Awake has no subscription,
// and it leaves instance alone because instance points to the other object.
void GoogleSdkBootstrapFlow::OnDestroy() {
  *alive = false;
  if (pauseSubscription) engine::ApplicationEvents::pauseChanged().Unsubscribe(*pauseSubscription);
  if (loginProvider) loginProvider->CancelPendingSignIn();
  if (instance == this) instance = nullptr;
}

// Replacing the dependencies after InitializeOnce would leave the session and services built from
// the old ones, so it throws instead.
void GoogleSdkBootstrapFlow::SetDependencies(GoogleSdkBootstrapDependencies value) {
  if (initialized) throw std::logic_error("GoogleSdkBootstrapFlow: dependencies are fixed once initialised");
  deps = std::move(value);
}

// Repeated calls return at once. The store check throws before initialized is set, so a caller
// that hits it can still supply dependencies and call again.
void GoogleSdkBootstrapFlow::InitializeOnce() {
  if (initialized) return;
  if (deps.preferences == nullptr || deps.credentials == nullptr) {
    throw std::logic_error("GoogleSdkBootstrapFlow needs the preference and credential stores");
  }
  initialized = true;
  jwtSession = std::make_unique<JwtSession>(JwtSession::Load(*deps.preferences, *deps.credentials));
  BuildRuntimeServices();
}

// Builds config, network client, server API and login provider in that order, since later ones
// take earlier ones as input. Each factory in deps replaces the default when present. It can run
// again from ValidateStartupConfiguration; the JWT session is not rebuilt, so a token already held
// survives.
void GoogleSdkBootstrapFlow::BuildRuntimeServices() {
  configLoadError.clear();
  config = deps.loadConfig ? deps.loadConfig(configLoadError) : GoogleSdkLocalConfig::Load(configLoadError);
  // The old API object was built on the old network client, so it is released before that client
  // is replaced on the next line.
  gameServerApi.reset();
  networkClient = deps.makeNetworkClient ? deps.makeNetworkClient() : std::make_unique<WebRequestNetworkClient>();
  gameServerApi = std::make_unique<GameServerApi>(config, *networkClient, *jwtSession);
  // Re-authentication requested by the API demands a fresh Google sign-in (third argument true);
  // otherwise EnsureSessionRoutine could accept the stored token again because it still looks
  // valid locally. Interactive sign-in is allowed here.
  gameServerApi->SetReauthenticationRoutine([this](engine::Component&, std::function<void(bool)> done) {
    return EnsureJwtSessionReadyRoutine(true, std::move(done), true);
  });
  if (loginProvider) loginProvider->CancelPendingSignIn();
  loginProvider = deps.makeLoginProvider ? deps.makeLoginProvider(config) : std::make_unique<GoogleLoginProvider>(config);
  servicesBuilt = true;
}

// Three cases: after completion the callback runs immediately, during a run it is queued, and
// otherwise it is queued and a run starts. After a blocking error the queue is kept, so callbacks
// from the failed run fire once a later run succeeds. An empty callback is accepted.
void GoogleSdkBootstrapFlow::BeginBootstrap(CompletionCallback onCompleted) {
  InitializeOnce();
  if (bootstrapCompleted) {
    if (onCompleted) onCompleted();
    return;
  }
  if (onCompleted) pendingBootstrapCompleted.push_back(std::move(onCompleted));
  if (!bootstrapStarted) StartBootstrap();
}

void GoogleSdkBootstrapFlow::StartBootstrap() {
  bootstrapStarted = true;
  StartRoutine(BootstrapRoutine(), "GoogleSdkBootstrap");
}

// Before InitializeOnce there is no session object, and the answer is false.
bool GoogleSdkBootstrapFlow::CanUseOnlineFeatures() const { return jwtSession && jwtSession->HasValidToken(); }

bool GoogleSdkBootstrapFlow::CanUsePayments() const {
  return CanUseOnlineFeatures() && deps.seams.billing != nullptr && billingAvailable;
}

// An empty string means that no price can be given, either because there is no billing service or
// because the product id is empty.
std::string GoogleSdkBootstrapFlow::GetLocalizedPrice(const std::string& productId) const {
  if (deps.seams.billing == nullptr || productId.empty()) return "";
  return deps.seams.billing->GetLocalizedPrice(productId);
}

// The online state is passed along rather than checked here, so the seam is called while signed
// out too and decides for itself what to do.
void GoogleSdkBootstrapFlow::MarkCloudSaveDirty(const std::string& reason) {
  if (deps.seams.markCloudSaveDirty) deps.seams.markCloudSaveDirty(reason, CanUseOnlineFeatures());
}

void GoogleSdkBootstrapFlow::SaveCloudSaveNow(const std::string& reason) {
  if (deps.seams.saveCloudSaveNow) deps.seams.saveCloudSaveNow(reason, CanUseOnlineFeatures());
}

// A refusal is only logged; the caller gets no result from this method, so check CanUsePayments
// first if the player must be told.
void GoogleSdkBootstrapFlow::StartPurchase(const BillingProductDefinition& definition) {
  if (!CanUsePayments() || !deps.seams.startPurchase) {
    LogWarning("purchase refused: payments are unavailable. productId=" + definition.ProductId);
    return;
  }
  deps.seams.startPurchase(*this, definition);
}

// ---- bootstrap -------------------------------------------------------------------------

engine::Routine GoogleSdkBootstrapFlow::BootstrapRoutine() {
  bootstrapStarted = true;
  fatalCategory = StartupErrorCategory::None;
  // Numbers the runs so that an interactive attempt left over from an earlier run can recognise
  // itself as stale. If attempt 1 is still waiting when Retry starts run 2, it sees 1 != 2 and
  // ends without reporting.
  bootstrapAttempt += 1;
  auto login = std::make_shared<Flag>();
  // The login phase runs as a separate routine so that this loop can stop it on timeout. The limit
  // covers the whole phase, including the time the player spends on the login gateway, and is
  // measured in real time.
  const engine::RoutineHandle loginPhase = StartRoutine(LoginPhaseRoutine(login), "GoogleSdkLoginPhase");
  const double started = RealNow();
  while (!login->done) {
    if (RealNow() - started >= StartupWatchdogTimeoutSeconds) {
      LogWarning("startup watchdog timed out during the login phase.");
      // A routine stopped here never reaches its own line clearing authFlowRunning; Retry clears
      // it instead.
      StopRoutine(loginPhase);
      loginProvider->CancelPendingSignIn();
      SetFatalCategory(StartupErrorCategory::StartupTimeout);
      break;
    }
    co_await engine::NextFrame();
  }
  if (fatalCategory != StartupErrorCategory::None) {
    ShowBlockingError();
    // Clearing the flag lets a later BeginBootstrap start a new run; left set, such a call would
    // only queue its callback.
    bootstrapStarted = false;
    co_return;
  }
  // Missing Google or game server configuration makes EnsureSessionRoutine finish without a
  // session and without a category. In that case startup carries on without login; with both
  // configured, the same outcome is treated as an error.
  if (!login->value && config.HasGoogleClientConfig() && config.HasGameServerConfig()) {
    LogWarning(
        "login phase finished without auth and without a fatal category. Falling back to the generic error popup.");
    ShowBlockingError();
    bootstrapStarted = false;
    co_return;
  }
  co_await PostLoginPhaseRoutine();
  UpdateLoading(0.98F, "loadingStatusEnteringGame");
  // Set before the callbacks run, so a callback that calls BeginBootstrap again is answered at
  // once.
  bootstrapCompleted = true;
  fatalCategory = StartupErrorCategory::None;
  HideGateway();
  // The list is moved out first because a callback may call back into this object and change the
  // pending list while the loop is running.
  std::vector<CompletionCallback> callbacks = std::exchange(pendingBootstrapCompleted, {});
  for (const CompletionCallback& callback : callbacks) {
    if (callback) callback();
  }
}

// Sets done on both of its paths, since BootstrapRoutine polls that flag until the watchdog fires.
// The value becomes true only when a session was obtained; the reason for a failure travels
// separately in fatalCategory.
engine::Routine GoogleSdkBootstrapFlow::LoginPhaseRoutine(std::shared_ptr<Flag> outcome) {
  if (!ValidateStartupConfiguration()) {
    outcome->done = true;
    co_return;
  }
  loginProvider->Initialize();
  UpdateLoading(0.24F, "loadingStatusCheckingGoogle");
  auto session = std::make_shared<Flag>();
  // Startup asks for fresh Google authentication, so a stored token that is still valid does not
  // skip the sign-in step.
  co_await EnsureSessionRoutine(true, true, session);
  outcome->value = session->value;
  outcome->done = true;
}

bool GoogleSdkBootstrapFlow::ValidateStartupConfiguration() {
  // A failed config load is repeated here, which gives Retry a chance to succeed without
  // restarting the game.
  if (!servicesBuilt || !configLoadError.empty()) BuildRuntimeServices();
  std::string error = configLoadError;
  // The return value is not needed: the error text is the verdict, and empty means valid.
  if (error.empty()) config.IsValid(error);
  if (error.empty() && deps.seams.loadProductCatalog) {
    std::string catalogError;
    (void)deps.seams.loadProductCatalog(catalogError);
    // The catalog gets a second try, and only the error of that second load counts. If the first
    // load fails and the second succeeds, startup goes on.
    if (!catalogError.empty()) {
      catalogError.clear();
      (void)deps.seams.loadProductCatalog(catalogError);
    }
    error = catalogError;
  }
  if (error.empty()) return true;
  LogWarning("startup configuration is invalid. " + error);
  SetFatalCategory(StartupErrorCategory::ConfigMissing);
  return false;
}

// ---- sign-in ---------------------------------------------------------------------------

engine::Routine GoogleSdkBootstrapFlow::EnsureJwtSessionReadyRoutine(bool allowInteractive,
                                                                    std::function<void(bool)> callback,
                                                                    bool requireFreshGoogleAuth) {
  auto outcome = std::make_shared<Flag>();
  co_await EnsureSessionRoutine(allowInteractive, requireFreshGoogleAuth, outcome);
  if (callback) callback(outcome->value);
}

// Finishes with value true only if a usable session exists. The order is legal bundle, consent,
// stored token, silent sign-in, then the interactive gateway. Consent comes after the bundle
// because HasConsent is asked about the bundle just loaded. Each exit sets done, with value left
// false on failure.
engine::Routine GoogleSdkBootstrapFlow::EnsureSessionRoutine(bool allowInteractive, bool requireFreshGoogleAuth,
                                                             std::shared_ptr<Flag> outcome) {
  if (!config.HasGoogleClientConfig() || !config.HasGameServerConfig()) {
    outcome->done = true;
    co_return;
  }
  co_await engine::WaitWhile([this] { return authFlowRunning; });
  UpdateLoading(0.34F, "loadingStatusFetchingLegal");
  auto legal = std::make_shared<std::optional<ServiceResult<LoginLegalBundleResponseData>>>();
  gameServerApi->GetLoginLegalBundle(*this, LegalLocale,
                                     [legal](const ServiceResult<LoginLegalBundleResponseData>& result) {
                                       *legal = result;
                                     });
  co_await engine::WaitUntil([state = legal.get()] { return state->has_value(); });

  std::string statusMessage;
  if ((*legal)->Success) {
    // With allowLoginWhenNoLegalDocument set, both an empty bundle and a failed load are
    // tolerated; otherwise each ends the attempt with its own category.
    if (!HasAnyDocument((*legal)->Data) && !config.allowLoginWhenNoLegalDocument) {
      LogWarning("legal bundle contains no valid document.");
      SetFatalCategory(StartupErrorCategory::LegalInvalid);
      outcome->done = true;
      co_return;
    }
    legalBundle = (*legal)->Data;
  } else {
    LogWarning("legal bundle load failed statusCode=" + std::to_string((*legal)->StatusCode) +
               " error=" + (*legal)->ErrorMessage + " rawBody=" + (*legal)->RawBody);
    if (!config.allowLoginWhenNoLegalDocument) {
      SetFatalCategory(StartupErrorCategory::LegalLoadFailed);
      outcome->done = true;
      co_return;
    }
    // Dropping the older bundle means consent is judged, and the gateway filled, without documents
    // rather than with ones from an earlier load.
    legalBundle.reset();
    statusMessage = TextOr("googleLoginLegalFailed", "googleLoginLegalFailed");
  }

  if (HasConsent()) {
    // The stored token is enough only if the caller does not insist on fresh authentication and
    // the token is outside its refresh window. A token that is valid but close to expiry goes
    // through sign-in again.
    if (!requireFreshGoogleAuth && jwtSession->HasValidToken() &&
        !jwtSession->ShouldRefreshToken(JwtRefreshWindowSeconds)) {
      outcome->value = true;
      outcome->done = true;
      co_return;
    }
    authFlowRunning = true;
    auto silent = std::make_shared<Flag>();
    co_await SilentSignInRoutine(silent);
    bool signedIn = silent->value;
    // Interactive sign-in follows a silent miss only when no fatal category is set. A silent
    // timeout or a server failure sets one, so the gateway is not opened and startup ends in the
    // error popup; a rejected consent sets none, so the gateway opens to ask again.
    if (!signedIn && allowInteractive && fatalCategory == StartupErrorCategory::None) {
      auto interactive = std::make_shared<Flag>();
      co_await InteractiveSignInRoutine(legalBundle, statusMessage, interactive);
      signedIn = interactive->value;
    }
    authFlowRunning = false;
    outcome->value = signedIn;
    outcome->done = true;
    co_return;
  }
  // Without consent, silent sign-in is not attempted, so a caller that forbids interaction gets a
  // plain failure with no fatal category.
  if (!allowInteractive) {
    outcome->done = true;
    co_return;
  }
  authFlowRunning = true;
  auto interactive = std::make_shared<Flag>();
  co_await InteractiveSignInRoutine(legalBundle, statusMessage, interactive);
  authFlowRunning = false;
  outcome->value = interactive->value;
  outcome->done = true;
}

// Simply having no silent account is not an error: value stays false, no category is set, and the
// caller can move on to the gateway. Only a timeout, or a game server failure after a successful
// Google answer, is recorded as fatal.
engine::Routine GoogleSdkBootstrapFlow::SilentSignInRoutine(std::shared_ptr<Flag> outcome) {
  UpdateLoading(0.40F, "loadingStatusCheckingGoogle");
  auto answer = std::make_shared<std::optional<PlatformSignInResult>>();
  // The callback shares ownership of answer, so a reply arriving after the timeout still writes to
  // live memory, though nobody reads it any more.
  loginProvider->TrySilentSignIn(*this, [answer](const PlatformSignInResult& result) { *answer = result; });
  const double started = RealNow();
  while (!answer->has_value()) {
    if (RealNow() - started >= SilentSignInTimeoutSeconds) {
      LogWarning("silent Google sign-in timed out.");
      loginProvider->CancelPendingSignIn();
      SetFatalCategory(StartupErrorCategory::GoogleSilentSignInTimeout);
      outcome->done = true;
      co_return;
    }
    co_await engine::NextFrame();
  }
  if ((*answer)->Success) {
    auto server = std::make_shared<ServerAuthOutcome>();
    co_await AuthenticateWithGameServer(**answer, server);
    outcome->value = server->success;
  }
  outcome->done = true;
}

// Shows the gateway and waits until an attempt ends in Succeeded or Failed. Each press of the
// gateway button starts a separate attempt routine, and the finished box carries the final verdict
// back to this one.
engine::Routine GoogleSdkBootstrapFlow::InteractiveSignInRoutine(std::optional<LoginLegalBundleResponseData> bundle,
                                                                 std::string statusMessage,
                                                                 std::shared_ptr<Flag> outcome) {
  ILoginGatewayView* gateway = deps.seams.getOrCreateGateway ? deps.seams.getOrCreateGateway() : nullptr;
  if (gateway == nullptr) {
    SetFatalCategory(StartupErrorCategory::UiCreateFailed);
    outcome->done = true;
    co_return;
  }
  loginGateway = gateway;
  gateway->SetClientPolicy(config.allowLoginWhenNoLegalDocument, config.requireAgreementCheckbox);
  // While this view is closed, UpdateLoading calls made during sign-in do nothing. The view is
  // opened again after a successful attempt.
  if (deps.seams.loadingView != nullptr) deps.seams.loadingView->Close();
  gateway->SetLegalBundle(bundle);

  auto finished = std::make_shared<std::optional<bool>>();
  auto attemptRunning = std::make_shared<bool>(false);
  gateway->Show(
      [this, life = alive, finished, attemptRunning] {
        // The alive flag is tested before anything else, as the view may outlive this object. The
        // other two checks ignore presses after the verdict and presses while an attempt is still
        // running.
        if (!*life || finished->has_value() || *attemptRunning) return;
        *attemptRunning = true;
        StartRoutine(InteractiveAttemptRoutine([finished, attemptRunning](InteractiveAuthOutcome result) {
                       *attemptRunning = false;
                       // UserCancelled and NeedsConsent leave finished empty on purpose: the
                       // gateway stays up, attemptRunning is already false, and the player can
                       // press again.
                       if (result == InteractiveAuthOutcome::Succeeded) *finished = true;
                       if (result == InteractiveAuthOutcome::Failed) *finished = false;
                     }),
                     "GoogleInteractiveAttempt");
      },
      statusMessage);
  co_await engine::WaitUntil([state = finished.get()] { return state->has_value(); });

  HideGateway();
  if (!**finished) {
    outcome->done = true;
    co_return;
  }
  // The remaining startup steps need the loading screen, so failing to reopen it counts as a
  // failed login even though the server accepted the player.
  if (deps.seams.loadingView == nullptr || !deps.seams.loadingView->Open()) {
    LogWarning("failed to reopen LoadingView after interactive auth.");
    SetFatalCategory(StartupErrorCategory::UiCreateFailed);
    outcome->done = true;
    co_return;
  }
  UpdateLoading(0.60F, "googleLoginStatusSuccess");
  outcome->value = true;
  outcome->done = true;
}

// One press of the login button: Google sign-in, then the game server. It reports its result once,
// unless the run it belongs to has been replaced, in which case it ends silently. The run number
// is compared again after each wait, because Retry can start a new run in between.
engine::Routine GoogleSdkBootstrapFlow::InteractiveAttemptRoutine(std::function<void(InteractiveAuthOutcome)> report) {
  const std::int32_t attempt = bootstrapAttempt;
  auto answer = std::make_shared<std::optional<PlatformSignInResult>>();
  loginProvider->SignInInteractively(*this, [answer](const PlatformSignInResult& result) { *answer = result; });
  const double started = RealNow();
  while (!answer->has_value()) {
    if (RealNow() - started >= InteractiveSignInTimeoutSeconds) {
      // Checked before the cancel below, since the provider is shared and a stale attempt would
      // otherwise cancel the sign-in of the newer run and record a category against it.
      if (attempt != bootstrapAttempt) co_return;
      LogWarning("interactive Google sign-in timed out.");
      loginProvider->CancelPendingSignIn();
      SetFatalCategory(StartupErrorCategory::GoogleInteractiveSignInTimeout);
      report(InteractiveAuthOutcome::Failed);
      co_return;
    }
    co_await engine::NextFrame();
  }
  if (attempt != bootstrapAttempt) co_return;
  const PlatformSignInResult& signIn = **answer;
  if (signIn.Success) {
    auto server = std::make_shared<ServerAuthOutcome>();
    co_await AuthenticateWithGameServer(signIn, server);
    if (attempt != bootstrapAttempt) co_return;
    if (server->success) {
      if (loginGateway != nullptr) loginGateway->SetStatus("googleLoginStatusSuccess");
      report(InteractiveAuthOutcome::Succeeded);
    } else {
      if (loginGateway != nullptr) loginGateway->SetBusy(false);
      report(server->needsConsent ? InteractiveAuthOutcome::NeedsConsent : InteractiveAuthOutcome::Failed);
    }
    co_return;
  }
  if (loginGateway != nullptr) {
    loginGateway->SetStatus(signIn.UserCancelled ? "googleLoginStatusCanceled" : "googleLoginStatusFailed");
    loginGateway->SetBusy(false);
  }
  if (signIn.UserCancelled) {
    report(InteractiveAuthOutcome::UserCancelled);
    co_return;
  }
  SetFatalCategory(StartupErrorCategory::GoogleInteractiveSignInFailed);
  report(InteractiveAuthOutcome::Failed);
}

// Exchanges the Google token for a server session. Success stores the session; a consent rejection
// sets needsConsent without a fatal category; other failures are classified as fatal. Both the
// silent and the interactive path use it, so the gateway may be absent or hidden.
engine::Routine GoogleSdkBootstrapFlow::AuthenticateWithGameServer(PlatformSignInResult signIn,
                                                                   std::shared_ptr<ServerAuthOutcome> outcome) {
  const bool accepted = HasConsent();
  UpdateLoading(0.46F, "loadingStatusVerifyingLogin");
  LogInfo("AuthenticateWithGameServer tokenLength=" + std::to_string(signIn.IdToken.size()) +
          " tokenPrefix=" + GameServerLogMask::TokenMarker(signIn.IdToken) +
          " nonceLength=" + std::to_string(signIn.Nonce.size()) + " displayName=" + signIn.DisplayName +
          " acceptedTerms=" + BoolText(accepted));
  GoogleAuthRequest request;
  request.id_token = signIn.IdToken;
  request.nonce = signIn.Nonce;
  request.display_name = signIn.DisplayName;
  request.accepted_terms = accepted;
  auto answer = std::make_shared<std::optional<ServiceResult<AuthResponseData>>>();
  gameServerApi->AuthenticateWithGoogle(*this, request,
                                        [answer](const ServiceResult<AuthResponseData>& result) { *answer = result; });
  co_await engine::WaitUntil([state = answer.get()] { return state->has_value(); });
  const ServiceResult<AuthResponseData>& result = **answer;
  LogInfo("/auth/google success=" + BoolText(result.Success) + " statusCode=" + std::to_string(result.StatusCode) +
          " error=" + result.ErrorMessage + " rawBody=" + result.RawBody);

  if (result.Success) {
    jwtSession->UpdateFromAuth(result.Data);
    // Failing to write the session does not undo the login: the session is already updated in
    // memory and serves for this run.
    try {
      jwtSession->Save();
    } catch (const engine::StorageError& error) {
      engine::log::Error(std::string(kPrefix) + "session could not be saved: " + error.what());
    }
    UpdateLoading(0.60F, "googleLoginStatusSuccess");
    outcome->success = true;
    co_return;
  }
  // The server's view of consent overrides the local one. Withdrawing it makes HasConsent reflect
  // the rejection, and returning before ClassifyAuthFailure keeps the way open for the player to
  // accept and try again.
  if (engine::EqualsIgnoringAsciiCase(result.ErrorMessage, "terms_not_accepted")) {
    LogWarning("server requires legal consent, resetting local consent state.");
    if (deps.seams.consent != nullptr) deps.seams.consent->Withdraw(legalBundle);
    if (loginGateway != nullptr) loginGateway->SetLegalBundle(legalBundle);
    if (ILoginGatewayView* gateway = VisibleGateway()) gateway->SetStatus("googleLoginStatusPrompt");
    outcome->needsConsent = true;
    co_return;
  }
  ClassifyAuthFailure(&result);
  if (ILoginGatewayView* gateway = VisibleGateway()) gateway->SetStatus("googleLoginStatusFailed");
}

// Status 401 maps to AuthTokenExpired and other nonzero codes, such as 503, to AuthServer. Status
// 0 is treated as a connection failure, and networkReachable then chooses between AuthNetwork and
// NetworkUnavailable; without that seam the network is assumed reachable.
void GoogleSdkBootstrapFlow::ClassifyAuthFailure(const ServiceResult<AuthResponseData>* result) {
  if (result == nullptr) {
    SetFatalCategory(StartupErrorCategory::AuthServer);
  } else if (result->StatusCode == 401) {
    SetFatalCategory(StartupErrorCategory::AuthTokenExpired);
  } else if (result->StatusCode != 0) {
    SetFatalCategory(StartupErrorCategory::AuthServer);
  } else {
    const bool reachable = deps.seams.networkReachable ? deps.seams.networkReachable() : true;
    SetFatalCategory(reachable ? StartupErrorCategory::AuthNetwork : StartupErrorCategory::NetworkUnavailable);
  }
}

// ---- after sign-in ---------------------------------------------------------------------

engine::Routine GoogleSdkBootstrapFlow::PostLoginPhaseRoutine() {
  UpdateLoading(0.72F, "loadingStatusPreparingServices");
  if (deps.seams.billing != nullptr) {
    std::vector<std::string> productIds;
    if (deps.seams.loadProductCatalog) {
      std::string ignored;
      // The catalog error is ignored here because ValidateStartupConfiguration has already checked
      // the catalog in this run.
      productIds = deps.seams.loadProductCatalog(ignored);
    }
    auto answer = std::make_shared<std::optional<std::pair<bool, std::string>>>();
    deps.seams.billing->Initialize(productIds, [answer](bool success, const std::string& message) {
      // Only the first answer is kept, so a repeated callback cannot change a result that has been
      // read.
      if (!answer->has_value()) *answer = std::make_pair(success, message);
    });
    const double started = RealNow();
    while (!answer->has_value()) {
      // Slow billing must not block entry to the game. The timeout turns payments off through
      // CanUsePayments until Retry sets the flag again.
      if (RealNow() - started >= BillingInitTimeoutSeconds) {
        LogWarning("billing initialize timed out. Billing marked unavailable for this session; continuing.");
        billingAvailable = false;
        break;
      }
      co_await engine::NextFrame();
    }
    if (answer->has_value() && !(*answer)->first) {
      LogWarning("billing initialize failed. message=" + OrEmpty((*answer)->second));
    }
  }
  // The steps below work on the server account, so without a valid token the phase ends here,
  // still as a normal finish. Cloud sync completes before order recovery begins.
  if (!CanUseOnlineFeatures()) co_return;
  UpdateLoading(0.86F, "loadingStatusSyncingAccount");
  if (deps.seams.initialCloudSync) co_await deps.seams.initialCloudSync(*this);
  UpdateLoading(0.94F, "loadingStatusFinalizing");
  if (deps.seams.startupOrderRecovery) co_await deps.seams.startupOrderRecovery(*this);
}

// ---- screens ---------------------------------------------------------------------------

void GoogleSdkBootstrapFlow::SetFatalCategory(StartupErrorCategory category) {
  // The first cause wins until a new run or Retry clears it. Once GoogleSilentSignInTimeout is
  // recorded, a later StartupTimeout is dropped, and the popup names the original problem.
  if (fatalCategory == StartupErrorCategory::None) fatalCategory = category;
}

std::optional<std::string> GoogleSdkBootstrapFlow::LocalizedText(std::string_view key) const {
  if (!deps.seams.texts) return std::nullopt;
  std::string text = deps.seams.texts(key);
  // A lookup that returns the key itself counts as missing. If "loadingStatusFinalizing" comes
  // back unchanged, the result is nullopt and the player does not see the raw key.
  if (text.empty() || text == key) return std::nullopt;
  return text;
}

std::string GoogleSdkBootstrapFlow::TextOr(std::string_view key, std::string_view fallback) const {
  return LocalizedText(key).value_or(std::string(fallback));
}

void GoogleSdkBootstrapFlow::UpdateLoading(float progress, std::string_view key) {
  IStartupLoadingView* view = deps.seams.loadingView;
  if (view == nullptr || !view->IsOpen()) return;
  view->SetProgress(progress);
  if (key.empty()) return;
  // Without a translation the progress bar still moves, while the previous status text stays in
  // place.
  if (auto text = LocalizedText(key)) view->SetStatus(*text);
}

void GoogleSdkBootstrapFlow::ShowBlockingError() {
  HideGateway();
  IStartupLoadingView* view = deps.seams.loadingView;
  if (view == nullptr || !view->Open()) {
    LogWarning("failed to open LoadingView for the blocking error popup.");
    return;
  }
  view->SetStatus(TextOr("loadingDefaultStatus", "Loading"));
  view->ShowError(TextOr(StartupErrorCopy::GetErrorTextKey(fatalCategory), "Something went wrong."),
                  TextOr(StartupErrorCopy::GetErrorTipKey(fatalCategory),
                         "Please try again. If it keeps happening, contact support."),
                  [this, life = alive] {
                    // The popup can outlive this object, so the shared flag is tested before Retry
                    // is called.
                    if (*life) Retry();
                  });
}

// Returns the run state to its starting values and starts again. The pending callbacks, the
// services and the JWT session are kept. authFlowRunning has to be cleared here because a login
// phase stopped by the watchdog leaves it set, and the next EnsureSessionRoutine would wait on it.
void GoogleSdkBootstrapFlow::Retry() {
  bootstrapStarted = false;
  bootstrapCompleted = false;
  authFlowRunning = false;
  fatalCategory = StartupErrorCategory::None;
  billingAvailable = true;
  HideGateway();
  if (IStartupLoadingView* view = deps.seams.loadingView; view != nullptr && view->Open()) {
    view->SetProgress(0.0F);
    view->SetStatus(TextOr("loadingStatusInitializing", "Initializing"));
  }
  StartBootstrap();
}

void GoogleSdkBootstrapFlow::HideGateway() {
  if (loginGateway != nullptr) loginGateway->Hide();
}

ILoginGatewayView* GoogleSdkBootstrapFlow::VisibleGateway() const {
  return loginGateway != nullptr && loginGateway->IsVisible() ? loginGateway : nullptr;
}

// Without a consent store the answer is false, so each sign-in goes through the gateway and tells
// the server that the terms are not accepted.
bool GoogleSdkBootstrapFlow::HasConsent() const {
  return deps.seams.consent != nullptr && deps.seams.consent->HasAccepted(legalBundle);
}

// ---- gift codes ------------------------------------------------------------------------

void GoogleSdkBootstrapFlow::RedeemDetailed(const std::string& code,
                                            std::function<void(const ServiceResult<RedeemResponseData>&)> callback) {
  // A code can be redeemed before bootstrap has run, so the session and services are built here if
  // needed.
  InitializeOnce();
  StartRoutine(RedeemRoutine(code, std::move(callback)), "GoogleSdkRedeem");
}

engine::Routine GoogleSdkBootstrapFlow::RedeemRoutine(
    std::string code, std::function<void(const ServiceResult<RedeemResponseData>&)> callback) {
  using Result = ServiceResult<RedeemResponseData>;
  // The callback is called without a check, so it must not be empty. Failures found locally use
  // status 0, which sets them apart from server answers.
  if (code.empty()) {
    callback(Result::Fail("Redeem code cannot be empty.", 0, ""));
    co_return;
  }
  auto ready = std::make_shared<Flag>();
  co_await EnsureSessionRoutine(true, false, ready);
  if (!ready->value) {
    callback(Result::Fail("Login is required before redeeming.", 0, ""));
    co_return;
  }
  RedeemRequest request;
  request.code = code;
  auto answer = std::make_shared<std::optional<Result>>();
  gameServerApi->Redeem(*this, request, [answer](const Result& result) { *answer = result; });
  co_await engine::WaitUntil([state = answer.get()] { return state->has_value(); });
  // A 401 means that the server refused a token which looked valid locally. One fresh sign-in and
  // one repeat are made; a second 401 goes to the caller. If the sign-in fails, the caller
  // receives the first 401 answer.
  if ((*answer)->StatusCode == 401) {
    auto again = std::make_shared<Flag>();
    co_await EnsureSessionRoutine(true, true, again);
    if (again->value) {
      // The old answer must be cleared first, otherwise the wait below would end at once and
      // return the earlier 401.
      answer->reset();
      gameServerApi->Redeem(*this, request, [answer](const Result& result) { *answer = result; });
      co_await engine::WaitUntil([state = answer.get()] { return state->has_value(); });
    }
  }
  callback(answer->has_value() ? **answer : Result::Fail("Redeem request failed.", 0, ""));
}

void GoogleSdkBootstrapFlow::Redeem(const std::string& code, ResultCallback callback) {
  RedeemDetailed(code, [this, callback = std::move(callback)](const ServiceResult<RedeemResponseData>& result) {
    if (!callback) return;
    if (!result.Success) {
      callback(false, result.ErrorMessage.empty() ? "Redeem request failed." : result.ErrorMessage);
      return;
    }
    // Success is reported only after the reward has been applied locally; a reward that cannot be
    // applied turns a successful server answer into a failure.
    if (!CreditRedeemedReward(result.Data)) {
      callback(false, "Redeem reward payload is invalid.");
      return;
    }
    callback(true, "");
  });
}

// Returns false if no reward handler is set or if it rejects the reward. An accepted reward is
// saved at once rather than only marked as dirty.
bool GoogleSdkBootstrapFlow::CreditRedeemedReward(const RedeemResponseData& redeemed) {
  if (!deps.seams.applyRedeemReward || !deps.seams.applyRedeemReward(redeemed.reward)) return false;
  SaveCloudSaveNow("redeem_reward");
  return true;
}

// ---- account reset ---------------------------------------------------------------------

void GoogleSdkBootstrapFlow::SignOut(ResultCallback callback) {
  // Signing out needs a login provider, which exists only after this call.
  InitializeOnce();
  StartRoutine(AccountResetRoutine(std::move(callback)), "GoogleSdkAccountReset");
}

void GoogleSdkBootstrapFlow::SwitchAccount(ResultCallback callback) { SignOut(std::move(callback)); }

engine::Routine GoogleSdkBootstrapFlow::AccountResetRoutine(ResultCallback callback) {
  // A request made during a sign-in or another sign-out is refused, not queued; the caller has to
  // try again.
  if (authFlowRunning || signOutRunning) {
    if (callback) callback(false, "Authentication is busy. Please try again.");
    co_return;
  }
  signOutRunning = true;
  // Bootstrap may not have run yet, so the provider is initialised here as well.
  loginProvider->Initialize();
  auto answer = std::make_shared<std::optional<PlatformSignOutResult>>();
  loginProvider->SignOut(*this, [answer](const PlatformSignOutResult& result) { *answer = result; });
  co_await engine::WaitUntil([state = answer.get()] { return state->has_value(); });
  signOutRunning = false;
  // If the provider fails to sign out, the game session and the current screens stay as they were.
  if (!(*answer)->Success) {
    if (callback) callback(false, (*answer)->ErrorMessage.empty() ? "Sign out failed." : (*answer)->ErrorMessage);
    co_return;
  }
  // State is reset before the callback, which therefore already sees the signed-out flow. The
  // screens are closed and the "Start" scene is loaded after the callback returns.
  ResetForNewSignIn();
  if (callback) callback(true, "");
  HideGateway();
  if (deps.seams.loadingView != nullptr) deps.seams.loadingView->Close();
  if (deps.seams.clearProjectUi) deps.seams.clearProjectUi();
  if (deps.seams.loadScene) deps.seams.loadScene("Start");
}

// Clears account state but keeps the services and the initialized flag, so the next BeginBootstrap
// starts a new run on the same objects. Queued callbacks from the old account are discarded
// without being called.
void GoogleSdkBootstrapFlow::ResetForNewSignIn() {
  if (deps.seams.resetCloudSyncState) deps.seams.resetCloudSyncState();
  jwtSession->Clear();
  try {
    // A storage error is only logged; the session in memory is already cleared, so the reset
    // continues.
    jwtSession->Save();
  } catch (const engine::StorageError& error) {
    engine::log::Error(std::string(kPrefix) + "session could not be cleared from storage: " + error.what());
  }
  pendingBootstrapCompleted.clear();
  bootstrapStarted = false;
  bootstrapCompleted = false;
  authFlowRunning = false;
}

}  // namespace game
