/*
 * Holds the online layer's texts in one constant table and looks them up by key. Texts hands out
 * the shared table by reference, while GetStringByKey returns a copy of a single text. An unknown
 * key is not an error: it comes back unchanged, and callers such as
 * PaymentWaitingOverlay::DefaultText compare the result with the key to notice a missing text.
 */
#include "game/direct/ProjectTexts.h"

namespace game {

// The table is a function-local static, built on the first call and not changed afterwards, so the
// reference can be kept while the program runs. std::less<> lets find take a string_view without
// building a std::string first.
const std::map<std::string, std::string, std::less<>>& ProjectTexts::Texts() {
  // Keys must match the ProjectTextKeys values letter for letter. If two entries shared a key,
  // std::map would keep the first and drop the other silently. Spaces at the end of a text count:
  // GiftCodeView appends the detail directly to "Redeemed successfully: ".
  static const std::map<std::string, std::string, std::less<>> texts = {
      {"giftCodeTitle", "Gift"},
      {"giftCodePrompt", "Enter redeem code:"},
      {"giftCodeEmpty", "Please enter a redeem code first"},
      {"giftCodeFailedRetry", "Redeem failed. Please try again later"},
      {"giftCodeInvalidReward", "Redeem failed. Reward configuration is invalid"},
      {"giftCodeRewardsReceived", "Rewards have been delivered"},
      {"giftCodeSuccessPrefix", "Redeemed successfully: "},
      {"giftCodeRewardSeparator", ", "},
      {"googleLoginTitle", "Sign in"},
      {"googleLoginDescription", ""},
      {"googleLoginButton", "Continue with Google"},
      {"googleLoginAgreementRequired", "Please agree to the terms before continuing"},
      {"googleLoginStatusPrompt", "Continue to sign in."},
      {"googleLoginStatusOpening", "Opening Google sign-in..."},
      {"googleLoginStatusSuccess", "Login successful, continuing..."},
      {"googleLoginStatusCanceled", "Login canceled."},
      {"googleLoginStatusFailed", "Login failed. Please check your account or network."},
      {"googleLoginAgreementPrefix", "I agree to"},
      {"googleLoginAgreementConnector", "and"},
      {"googleLoginTermsTitle", "Terms of Service"},
      {"googleLoginPrivacyTitle", "Privacy Policy"},
      {"googleLoginLegalFailed", "Loading failed. Please check your network or contact customer support."},
      {"googleLoginTapToClose", "Tap to close"},
      {"paymentProcessing", "Processing payment..."},
      {"paymentCanceled", "Payment canceled"},
      {"purchaseStartFailed", "Purchase failed. Please try again"},
      {"loadingTitle", "Loading"},
      {"loadingDefaultStatus", "Loading"},
      {"loadingErrorMessage", "Something went wrong."},
      {"loadingErrorTip", "Please try again. If it keeps happening, contact support."},
      {"loadingStatusInitializing", "Initializing"},
      {"loadingStatusPreparingLogin", "Preparing login"},
      {"loadingStatusCheckingGoogle", "Checking Google services"},
      {"loadingStatusVerifyingLogin", "Verifying login"},
      {"loadingStatusPreparingServices", "Preparing services"},
      {"loadingStatusSyncingAccount", "Syncing account"},
      {"loadingStatusFinalizing", "Finalizing"},
      {"loadingStatusEnteringGame", "Entering game"},
      {"loadingStatusFetchingLegal", "Fetching terms"},
      {"loadingRetryButton", "Retry"},
      {"loadingQuitButton", "Quit"},
      {"googleServiceError", "Google service issue."},
      {"userCenterError", "Can't connect to user center."},
      {"loadingErrorConnection", "Connection problem."},
      {"loadingErrorStartupTimeout", "Startup timed out."},
      {"loadingErrorConfig", "This version of the game has a problem."},
      {"loadingErrorUiCreate", "Something went wrong."},
      {"googleLoginTimeoutTip", "Google didn't respond. Please try again."},
      {"googleLoginUnavailableTip", "Google sign-in isn't working right now. Please try again."},
      {"authErrorNetworkTip", "Check your network and try again."},
      {"authErrorServerTip", "Please try again in a moment."},
      {"authErrorTokenExpiredTip", "Your sign-in expired. Please sign in again."},
      {"legalErrorLoadTip", "Some sign-in details couldn't be loaded. Check your network and try again."},
      {"legalErrorInvalidTip", "Some sign-in details are missing. Please try again."},
      {"loadingErrorConnectionTip", "Check your network and try again."},
      {"loadingErrorStartupTimeoutTip", "The game is taking longer than usual. Please try again."},
      {"loadingErrorConfigTip", "Please restart the game or contact support."},
      {"loadingErrorUiCreateTip", "The game couldn't load properly. Please try again."},
      {"loadingTip0", "Tip: Match three or more toys to clear the board."},
      {"loadingTip1", "Tip: Combine special toys to unlock powerful effects."},
      {"loadingTip2", "Tip: Plan ahead to earn more stars."},
  };
  return texts;
}

std::string ProjectTexts::GetStringByKey(std::string_view key) {
  if (key.empty()) return {};
  const auto& texts = Texts();
  const auto found = texts.find(key);
  // "loadingQuitButton" gives "Quit", while "LoadingQuitButton" comes back as it is because case
  // matters. "googleLoginDescription" is in the table with an empty text, so an empty result does
  // not prove that the key was empty.
  return found != texts.end() ? found->second : std::string(key);
}

// Both parameters are ignored and the callback is neither stored nor called, so a caller that
// needs its texts set must do that itself.
void ProjectTexts::SetLocalizationCallBacks(const std::function<void()>& /*action*/, bool /*add*/) {}

}  // namespace game
