/*
 * Drives the start-up flow from its first step to one of two ends: the completion is called, or
 * the loading screen shows an error whose category the flow keeps. With stored consent the flow
 * signs in silently; otherwise it stops at the gateway until Press answers it and the chooser
 * picks an account. The scripted chooser, sign-in, billing and server decide which path is taken,
 * and the fixture's fakes record what the flow asked of them. Bootstrap returns when the flow has
 * come to rest, which may be at the gateway or an error, so tests that go on from there wait for
 * completions_ or loading_.error. Before a retry by hand the old error is cleared, or the next
 * wait would be met by it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/ApplicationEvents.h"
#include "tests/game/server/GoogleBootstrapFlowFixture.h"

namespace {

using game::GoogleSdkBootstrapFlow;
using game::StartupErrorCategory;
using gameserver::ScriptedFault;
using platform::signin::ChooserAnswer;

using Flow = google_flow_testing::GoogleBootstrapFlowTest;

// The saved session is still valid, yet start-up does not rely on it. The two counted requests are
// the SignIn call here and the one made by the flow.
TEST_F(Flow, StartUpSignsInSilentlyAgainEvenWithAValidSessionAndRunsThePostLoginPhase) {
  ASSERT_TRUE(SignIn("player-1").Success);
  session_->Save();
  consent_.accepted = true;
  standIn_->RememberAccount("player-1");

  ASSERT_TRUE(Bootstrap());
  EXPECT_EQ(completions_, 1);
  EXPECT_TRUE(flow_->IsBootstrapCompleted());
  EXPECT_EQ(AuthRequests(), 2) << "a fresh Google sign-in and server sign-in run at start-up";
  EXPECT_EQ(gateway_.timesShown, 0);
  EXPECT_TRUE(flow_->CanUseOnlineFeatures());
  EXPECT_TRUE(flow_->CanUsePayments());
  EXPECT_EQ(billing_.productIds, (std::vector<std::string>{"coins_small", "coins_big"}));
  // The order matters: the cloud data is synchronised before the purchase recovery runs.
  EXPECT_EQ(steps_, (std::vector<std::string>{"cloud-sync", "recovery"}));
  ASSERT_FALSE(loading_.progress.empty());
  // The flow's own progress ends at 0.98, just short of full.
  EXPECT_FLOAT_EQ(loading_.progress.back(), 0.98F);
  EXPECT_EQ(loading_.statuses.back(), "T:loadingStatusEnteringGame");
  EXPECT_FALSE(loading_.error.has_value());

  const auto nonces = standIn_->ReceivedNonces();
  ASSERT_EQ(nonces.size(), 1u);
  // The nonce is 32 characters long and uses only the URL-safe Base64 alphabet, without padding.
  EXPECT_EQ(nonces[0].size(), 32u);
  EXPECT_EQ(nonces[0].find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);

  // Pausing saves and resuming does not, so the pair adds a single save step. Quitting adds the
  // second.
  engine::ApplicationEvents::SetPaused(true);
  engine::ApplicationEvents::SetPaused(false);
  flow_->OnApplicationQuit();
  EXPECT_EQ(steps_, (std::vector<std::string>{"cloud-sync", "recovery", "save:application_pause:online",
                                              "save:application_quit:online"}));

  bool again = false;
  // The flow is complete, so the completion runs inside this call and no further sign-in is made.
  flow_->BeginBootstrap([&again] { again = true; });
  EXPECT_TRUE(again) << "a completed bootstrap calls a new completion at once";
  EXPECT_EQ(AuthRequests(), 2);
}

// A cancel in the chooser is no error: the gateway stays, shows the cancelled status, and the next
// press opens the chooser again.
TEST_F(Flow, InteractiveSignInKeepsTheGatewayOpenAfterACancelAndSignsInWithTheChosenAccount) {
  chooser_->Push(ChooserAnswer::Cancel());
  // Answers are taken in the order pushed, and the index counts from zero, so 1 is the second
  // account, player-2.
  chooser_->Push(ChooserAnswer::Choose(1));
  // Bootstrap returns here with the flow waiting at the gateway, the loading screen closed and the
  // completion not yet called.
  ASSERT_TRUE(Bootstrap());
  ASSERT_TRUE(gateway_.visible) << "no stored consent: the gateway asks first";
  EXPECT_FALSE(loading_.open);
  EXPECT_TRUE(gateway_.bundle.has_value());
  EXPECT_EQ(gateway_.policy, std::make_pair(false, true)) << "the gateway follows the configuration";

  ASSERT_TRUE(Press());
  EXPECT_TRUE(gateway_.visible);
  EXPECT_EQ(gateway_.statuses.back(), "googleLoginStatusCanceled");
  EXPECT_EQ(completions_, 0);

  ASSERT_TRUE(Press());
  ASSERT_TRUE(RunUntil([&] { return completions_ > 0; }));
  EXPECT_FALSE(gateway_.visible);
  EXPECT_TRUE(loading_.open);
  EXPECT_EQ(flow_->Session()->DisplayName, "Second Player");
  EXPECT_EQ(chooser_->TimesShown(), 2);
  // The chosen account is remembered, which is what a later silent sign-in starts from.
  EXPECT_EQ(standIn_->RememberedAccount(), "player-2");
}

// A failing chooser and one without a credential end in the same category and the same texts.
// Unlike a cancel, both close the gateway.
TEST_F(Flow, AnInteractiveFailureOrMissingCredentialEndsOnTheGoogleErrorScreen) {
  for (const ChooserAnswer& answer : {ChooserAnswer::Fail("Credential manager crashed."), ChooserAnswer::NoCredential()}) {
    SCOPED_TRACE(static_cast<int>(answer.kind));
    chooser_->Push(answer);
    // The first round starts the flow; the second goes on from the error screen the first one
    // left.
    ASSERT_TRUE(BootstrapOrRetry());
    ASSERT_TRUE(gateway_.visible);
    ASSERT_TRUE(Press());
    ASSERT_TRUE(RunUntil([&] { return loading_.error.has_value(); }));
    EXPECT_EQ(flow_->FatalCategory(), StartupErrorCategory::GoogleInteractiveSignInFailed);
    EXPECT_EQ(*loading_.error, std::make_pair(std::string("T:googleServiceError"),
                                              std::string("T:googleLoginUnavailableTip")));
    EXPECT_FALSE(gateway_.visible);
    EXPECT_EQ(gateway_.statuses.back(), "googleLoginStatusFailed");
  }
  // Neither round obtained a Google credential, so nothing was sent to the server's sign-in.
  EXPECT_EQ(AuthRequests(), 0);
}

// Refusing the terms takes the flow back to the gateway instead of the error screen, with the
// stored consent withdrawn and the prompt status shown.
TEST_F(Flow, TermsNotAcceptedWithdrawsConsentAndKeepsTheGatewayOpenForAnotherTry) {
  // Two answers are queued because each of the two presses runs the account choice again.
  chooser_->Push(ChooserAnswer::Choose(0));
  chooser_->Push(ChooserAnswer::Choose(0));
  ASSERT_TRUE(Bootstrap());
  ASSERT_TRUE(Press(/*agree=*/false));
  EXPECT_EQ(consent_.withdrawals, 1);
  EXPECT_TRUE(gateway_.visible);
  EXPECT_EQ(gateway_.statuses.back(), "googleLoginStatusPrompt");
  EXPECT_GE(gateway_.bundlesGiven, 2) << "the gateway is given the bundle again";
  EXPECT_FALSE(loading_.error.has_value());

  ASSERT_TRUE(Press(/*agree=*/true));
  ASSERT_TRUE(RunUntil([&] { return completions_ > 0; }));
  // One request belongs to the refused try and one to the accepted one.
  EXPECT_EQ(AuthRequests(), 2);
  EXPECT_TRUE(flow_->CanUseOnlineFeatures());
}

// Stored consent leads to the silent sign-in, which here never answers. The time limit ends it on
// the error screen, without falling back to the gateway.
TEST_F(Flow, SilentSignInTimeOutShowsTheTimeoutTipAndNeverOpensTheGateway) {
  consent_.accepted = true;
  standIn_->ScriptSilentFailure(1, "", /*neverAnswer=*/true);
  ASSERT_TRUE(Bootstrap());
  ASSERT_TRUE(loading_.error.has_value());
  EXPECT_EQ(flow_->FatalCategory(), StartupErrorCategory::GoogleSilentSignInTimeout);
  EXPECT_EQ(*loading_.error,
            std::make_pair(std::string("T:googleServiceError"), std::string("T:googleLoginTimeoutTip")));
  EXPECT_EQ(gateway_.timesShown, 0);
  EXPECT_TRUE(capture_.Contains("GoogleSdkBootstrapFlow: silent Google sign-in timed out."));
}

// Two limits with separate categories: one for a sign-in that was started and gets no answer, one
// for a login phase in which nobody starts a sign-in.
TEST_F(Flow, InteractiveSignInTimeOutAndTheStartupWatchdog) {
  chooser_->Push(ChooserAnswer::NeverAnswer());
  ASSERT_TRUE(Bootstrap());
  ASSERT_TRUE(Press());
  ASSERT_TRUE(RunUntil([&] { return loading_.error.has_value(); }));
  EXPECT_EQ(flow_->FatalCategory(), StartupErrorCategory::GoogleInteractiveSignInTimeout);

  // A player who never presses the button is stopped by the watchdog of the login phase.
  loading_.error.reset();
  // Retrying builds the gateway again. Nothing presses its button this time, so the error awaited
  // below can come from the watchdog alone.
  loading_.retry();
  ASSERT_TRUE(RunUntil([&] { return gateway_.visible; }));
  ASSERT_TRUE(RunUntil([&] { return loading_.error.has_value(); }));
  EXPECT_EQ(flow_->FatalCategory(), StartupErrorCategory::StartupTimeout);
  EXPECT_EQ(*loading_.error, std::make_pair(std::string("T:loadingErrorStartupTimeout"),
                                            std::string("T:loadingErrorStartupTimeoutTip")));
  EXPECT_FALSE(gateway_.visible);
}

// Billing is optional for start-up: when its initialisation gets no callback the flow gives up
// waiting, logs it and still completes. Payments stay closed even though the online features are
// open.
TEST_F(Flow, BillingThatNeverAnswersLeavesPaymentsUnavailableAndStartsAnyway) {
  consent_.accepted = true;
  standIn_->RememberAccount("player-1");
  billing_.answers = false;
  ASSERT_TRUE(Bootstrap());
  EXPECT_EQ(completions_, 1);
  EXPECT_FALSE(flow_->BillingAvailable());
  EXPECT_TRUE(flow_->CanUseOnlineFeatures());
  EXPECT_FALSE(flow_->CanUsePayments());
  EXPECT_TRUE(capture_.Contains("billing initialize timed out"));
}

// One server failure and what the player should see for it. The keys are stored bare; the test
// adds the "T:" that texts on the loading screen carry here.
struct FailureCase {
  const char* name;
  const char* faultPath;
  ScriptedFault::Kind kind;
  StartupErrorCategory expected;
  const char* textKey;
  const char* tipKey;
};

// The three failures hit the same flow one after another, each as a new attempt, so the test also
// shows that a failed attempt leaves nothing that spoils the next.
TEST_F(Flow, ServerFailuresAreClassifiedAndShownWithTheirKeys) {
  const FailureCase cases[] = {
      {"auth 500", "/api/v1/auth/google", ScriptedFault::Kind::ServerErrorJson, StartupErrorCategory::AuthServer,
       "userCenterError", "authErrorServerTip"},
      {"auth 401", "/api/v1/auth/google", ScriptedFault::Kind::Unauthorized,
       StartupErrorCategory::AuthTokenExpired, "userCenterError", "authErrorTokenExpiredTip"},
      {"legal 500", "/api/v1/legal/login-bundle", ScriptedFault::Kind::ServerErrorHtml,
       StartupErrorCategory::LegalLoadFailed, "userCenterError", "legalErrorLoadTip"},
  };
  consent_.accepted = true;
  standIn_->RememberAccount("player-1");
  for (const FailureCase& failure : cases) {
    SCOPED_TRACE(failure.name);
    // A scripted fault answers one request, so it has to be set anew in each round, and the final
    // retry meets none.
    ScriptFault(failure.faultPath, failure.kind);
    ASSERT_TRUE(BootstrapOrRetry());
    ASSERT_TRUE(loading_.error.has_value());
    EXPECT_EQ(flow_->FatalCategory(), failure.expected);
    EXPECT_EQ(*loading_.error, std::make_pair("T:" + std::string(failure.textKey), "T:" + std::string(failure.tipKey)));
    // The status had been put back to its default text by the time the error was shown.
    EXPECT_EQ(loading_.statusAtError, "T:loadingDefaultStatus");
    // The completion given at the first start stays queued through the failures and must not be
    // called by them.
    EXPECT_EQ(completions_, 0);
  }

  // Retry after the faults: a new attempt that completes, calling the queued completion once.
  loading_.error.reset();
  loading_.retry();
  ASSERT_TRUE(RunUntil([&] { return completions_ > 0; }));
  EXPECT_EQ(completions_, 1);
  // Three failed rounds and this retry make four attempts. The last one also clears the category.
  EXPECT_EQ(flow_->BootstrapAttempt(), 4);
  EXPECT_EQ(flow_->FatalCategory(), StartupErrorCategory::None);
  EXPECT_NE(std::find(loading_.statuses.begin(), loading_.statuses.end(), "T:loadingStatusInitializing"),
            loading_.statuses.end());
}

// With the server stopped no request gets an answer, which the log gives as status code 0. Whether
// the device reports a network then decides between AuthNetwork and NetworkUnavailable.
TEST_F(Flow, NoAnswerFromTheServerIsANetworkFailureOrNoConnection) {
  game::GoogleSdkLocalConfig config = FlowConfig();
  config.allowLoginWhenNoLegalDocument = true;  // so start-up goes on to the sign-in without a bundle
  flowConfig_ = config;
  consent_.accepted = true;
  standIn_->RememberAccount("player-1");
  // Stopped before the first attempt, so the legal bundle fails too; the setting above keeps that
  // from ending start-up first.
  server_->Stop();
  const std::pair<bool, StartupErrorCategory> cases[] = {{true, StartupErrorCategory::AuthNetwork},
                                                         {false, StartupErrorCategory::NetworkUnavailable}};
  for (const auto& [reachable, expected] : cases) {
    networkReachable_ = reachable;
    ASSERT_TRUE(BootstrapOrRetry());
    ASSERT_TRUE(loading_.error.has_value());
    EXPECT_EQ(flow_->FatalCategory(), expected);
  }
  EXPECT_EQ(loading_.error->first, "T:loadingErrorConnection");
  EXPECT_TRUE(capture_.Contains("GoogleSdkBootstrapFlow: legal bundle load failed statusCode=0"));
}

// Two causes that lie before any sign-in, in the order the flow meets them: the configuration,
// then the gateway's creation.
TEST_F(Flow, ConfigurationAndUiFailuresStopStartUpBeforeSigningIn) {
  configError_ = "GoogleSdkLocalConfig is missing at Resources/Config/GoogleSdkLocalConfig.";
  ASSERT_TRUE(Bootstrap());
  ASSERT_TRUE(loading_.error.has_value());
  EXPECT_EQ(flow_->FatalCategory(), StartupErrorCategory::ConfigMissing);
  EXPECT_EQ(loading_.error->first, "T:loadingErrorConfig");
  EXPECT_TRUE(capture_.Contains("GoogleSdkBootstrapFlow: startup configuration is invalid. GoogleSdkLocalConfig is missing"));

  configError_.clear();
  // The configuration is good again and is read anew by the retry, so the second attempt gets as
  // far as creating the gateway.
  gatewayFails_ = true;
  loading_.error.reset();
  loading_.retry();
  // The retry runs on after the call, so the flow has to come to rest before the new error is
  // read.
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(loading_.error.has_value());
  EXPECT_EQ(flow_->FatalCategory(), StartupErrorCategory::UiCreateFailed);
  EXPECT_EQ(loading_.error->second, "T:loadingErrorUiCreateTip");
  EXPECT_EQ(AuthRequests(), 0);
}

// A 401 in the middle of start-up does not end it: the flow signs in again and sends the refused
// call a second time.
TEST_F(Flow, AnUnauthorizedCallDuringStartUpSignsInAgainAndIsResent) {
  consent_.accepted = true;
  standIn_->RememberAccount("player-1");
  // Makes the cloud step send a real load request, which is the one the fault below refuses.
  loadCloudInSync_ = true;
  ScriptFault("/api/v1/gamedata/load", ScriptedFault::Kind::Unauthorized);
  ASSERT_TRUE(Bootstrap());
  EXPECT_EQ(completions_, 1);
  EXPECT_EQ(server_->RequestCount("/api/v1/gamedata/load"), 2);
  EXPECT_EQ(AuthRequests(), 2) << "start-up sign-in, then the re-sign-in after the 401";
  EXPECT_EQ(cloudLoadStatus_, 404) << "the resent load reaches the server: no record yet";
  EXPECT_TRUE(flow_->CanUseOnlineFeatures());
}

// The same recovery from a 401, now for a call made after start-up has completed.
TEST_F(Flow, RedeemAnswered401IsSentOnceMoreAfterSigningInAgain) {
  consent_.accepted = true;
  standIn_->RememberAccount("player-1");
  ASSERT_TRUE(Bootstrap());
  ScriptFault("/api/v1/redeem", ScriptedFault::Kind::Unauthorized);
  std::optional<game::ServiceResult<game::RedeemResponseData>> result;
  flow_->RedeemDetailed("NO-SUCH-CODE", [&](const auto& answer) { result = answer; });
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
  EXPECT_EQ(server_->RequestCount("/api/v1/redeem"), 2);
  // The code 3001 is not something the scripted 401 could carry, so it shows that the resent
  // request was answered by the server itself.
  EXPECT_EQ(result->BusinessCode, 3001) << "the second send got the server's real answer";

  std::optional<std::pair<bool, std::string>> empty;
  // Redeem reports just success and a message. An empty code is a failure with its own text.
  flow_->Redeem("", [&](bool ok, const std::string& message) { empty = std::make_pair(ok, message); });
  ASSERT_TRUE(RunUntil([&] { return empty.has_value(); }));
  EXPECT_EQ(*empty, std::make_pair(false, std::string("Redeem code cannot be empty.")));
}

// Switching signs out, resets the cloud state and returns to the Start scene; it does not sign in
// by itself. The next Bootstrap does that, and the completed state is gone so that it runs in
// full.
TEST_F(Flow, SignOutClearsTheSessionAndASwitchSignsInWithAnotherAccount) {
  consent_.accepted = true;
  standIn_->RememberAccount("player-1");
  ASSERT_TRUE(Bootstrap());
  // Copied now, because the session is cleared by the switch and the id is compared at the end.
  const std::string firstUser = flow_->Session()->UserId;

  std::optional<std::pair<bool, std::string>> signedOut;
  flow_->SwitchAccount([&](bool ok, const std::string& message) { signedOut = std::make_pair(ok, message); });
  ASSERT_TRUE(RunUntil([&] { return signedOut.has_value(); }));
  EXPECT_EQ(*signedOut, std::make_pair(true, std::string()));
  EXPECT_FALSE(flow_->CanUseOnlineFeatures());
  EXPECT_FALSE(flow_->IsBootstrapCompleted());
  EXPECT_FALSE(standIn_->RememberedAccount().has_value());
  EXPECT_EQ(steps_.back(), "scene:Start");
  // The scene change must come last, while for the cloud reset it is enough that it happened
  // before.
  EXPECT_NE(std::find(steps_.begin(), steps_.end(), "reset-cloud"), steps_.end());
  EXPECT_TRUE(game::JwtSession::Load(*preferences_, *credentials_).Token.empty()) << "the cleared session is saved";

  // Signing in again: no credential for a silent sign-in, so the chooser picks the other account.
  chooser_->Push(ChooserAnswer::Choose(1));
  // The first start left the count at 1, which would satisfy the wait below at once.
  completions_ = 0;
  ASSERT_TRUE(Bootstrap());
  ASSERT_TRUE(gateway_.visible);
  ASSERT_TRUE(Press());
  ASSERT_TRUE(RunUntil([&] { return completions_ > 0; }));
  EXPECT_NE(flow_->Session()->UserId, firstUser);
  EXPECT_EQ(flow_->Session()->DisplayName, "Second Player");
}

// Signing out while the login phase is open would pull the session from under it, so the request
// is turned down.
TEST_F(Flow, AnAccountResetIsRefusedWhileSigningIn) {
  chooser_->Push(ChooserAnswer::Choose(0));
  ASSERT_TRUE(Bootstrap());
  ASSERT_TRUE(gateway_.visible);  // the login phase is waiting on the gateway
  std::optional<std::pair<bool, std::string>> answer;
  flow_->SignOut([&](bool ok, const std::string& message) { answer = std::make_pair(ok, message); });
  // Checked without running the loop: the refusal is delivered before SignOut returns.
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::make_pair(false, std::string("Authentication is busy. Please try again.")));
}

}  // namespace
