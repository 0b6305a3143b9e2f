#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace game {

// The key of every player text the online layer shows. Each value is the constant's own
// name with the first letter in lower case; "giftCodePrompt" is only ever read from the
// dialog template and has no constant.
struct ProjectTextKeys {
  static constexpr std::string_view EmptyString = "";

  static constexpr std::string_view GiftCodeTitle = "giftCodeTitle";
  static constexpr std::string_view GiftCodeEmpty = "giftCodeEmpty";
  static constexpr std::string_view GiftCodeFailedRetry = "giftCodeFailedRetry";
  static constexpr std::string_view GiftCodeInvalidReward = "giftCodeInvalidReward";
  static constexpr std::string_view GiftCodeRewardsReceived = "giftCodeRewardsReceived";
  static constexpr std::string_view GiftCodeSuccessPrefix = "giftCodeSuccessPrefix";
  static constexpr std::string_view GiftCodeRewardSeparator = "giftCodeRewardSeparator";
  static constexpr std::string_view GoogleLoginTitle = "googleLoginTitle";
  static constexpr std::string_view GoogleLoginDescription = "googleLoginDescription";
  static constexpr std::string_view GoogleLoginButton = "googleLoginButton";
  static constexpr std::string_view GoogleLoginAgreementRequired = "googleLoginAgreementRequired";
  static constexpr std::string_view GoogleLoginStatusPrompt = "googleLoginStatusPrompt";
  static constexpr std::string_view GoogleLoginStatusOpening = "googleLoginStatusOpening";
  static constexpr std::string_view GoogleLoginStatusSuccess = "googleLoginStatusSuccess";
  static constexpr std::string_view GoogleLoginStatusCanceled = "googleLoginStatusCanceled";
  static constexpr std::string_view GoogleLoginStatusFailed = "googleLoginStatusFailed";
  static constexpr std::string_view GoogleLoginAgreementPrefix = "googleLoginAgreementPrefix";
  static constexpr std::string_view GoogleLoginAgreementConnector = "googleLoginAgreementConnector";
  static constexpr std::string_view GoogleLoginTermsTitle = "googleLoginTermsTitle";
  static constexpr std::string_view GoogleLoginPrivacyTitle = "googleLoginPrivacyTitle";
  static constexpr std::string_view GoogleLoginLegalFailed = "googleLoginLegalFailed";
  static constexpr std::string_view GoogleLoginTapToClose = "googleLoginTapToClose";
  static constexpr std::string_view PaymentProcessing = "paymentProcessing";
  static constexpr std::string_view PaymentCanceled = "paymentCanceled";
  static constexpr std::string_view PurchaseStartFailed = "purchaseStartFailed";
  static constexpr std::string_view LoadingTitle = "loadingTitle";
  static constexpr std::string_view LoadingDefaultStatus = "loadingDefaultStatus";
  static constexpr std::string_view LoadingErrorMessage = "loadingErrorMessage";
  static constexpr std::string_view LoadingErrorTip = "loadingErrorTip";
  static constexpr std::string_view LoadingStatusInitializing = "loadingStatusInitializing";
  static constexpr std::string_view LoadingStatusPreparingLogin = "loadingStatusPreparingLogin";
  static constexpr std::string_view LoadingStatusCheckingGoogle = "loadingStatusCheckingGoogle";
  static constexpr std::string_view LoadingStatusVerifyingLogin = "loadingStatusVerifyingLogin";
  static constexpr std::string_view LoadingStatusPreparingServices = "loadingStatusPreparingServices";
  static constexpr std::string_view LoadingStatusSyncingAccount = "loadingStatusSyncingAccount";
  static constexpr std::string_view LoadingStatusFinalizing = "loadingStatusFinalizing";
  static constexpr std::string_view LoadingStatusEnteringGame = "loadingStatusEnteringGame";
  static constexpr std::string_view LoadingStatusFetchingLegal = "loadingStatusFetchingLegal";
  static constexpr std::string_view LoadingRetryButton = "loadingRetryButton";
  static constexpr std::string_view LoadingQuitButton = "loadingQuitButton";
  static constexpr std::string_view GoogleServiceError = "googleServiceError";
  static constexpr std::string_view UserCenterError = "userCenterError";
  static constexpr std::string_view LoadingErrorConnection = "loadingErrorConnection";
  static constexpr std::string_view LoadingErrorStartupTimeout = "loadingErrorStartupTimeout";
  static constexpr std::string_view LoadingErrorConfig = "loadingErrorConfig";
  static constexpr std::string_view LoadingErrorUiCreate = "loadingErrorUiCreate";
  static constexpr std::string_view GoogleLoginTimeoutTip = "googleLoginTimeoutTip";
  static constexpr std::string_view GoogleLoginUnavailableTip = "googleLoginUnavailableTip";
  static constexpr std::string_view AuthErrorNetworkTip = "authErrorNetworkTip";
  static constexpr std::string_view AuthErrorServerTip = "authErrorServerTip";
  static constexpr std::string_view AuthErrorTokenExpiredTip = "authErrorTokenExpiredTip";
  static constexpr std::string_view LegalErrorLoadTip = "legalErrorLoadTip";
  static constexpr std::string_view LegalErrorInvalidTip = "legalErrorInvalidTip";
  static constexpr std::string_view LoadingErrorConnectionTip = "loadingErrorConnectionTip";
  static constexpr std::string_view LoadingErrorStartupTimeoutTip = "loadingErrorStartupTimeoutTip";
  static constexpr std::string_view LoadingErrorConfigTip = "loadingErrorConfigTip";
  static constexpr std::string_view LoadingErrorUiCreateTip = "loadingErrorUiCreateTip";

  static constexpr std::string_view LoadingTipKeys[] = {"loadingTip0", "loadingTip1", "loadingTip2"};
};

// The English player texts of the online layer, by key (case-sensitive). There is one
// language, so nothing is ever reloaded.
class ProjectTexts {
 public:
  ProjectTexts() = delete;

  // Every key with its text; a text may be empty.
  [[nodiscard]] static const std::map<std::string, std::string, std::less<>>& Texts();

  // An empty key gives ""; a key of the table its text; any other key the key itself, so
  // a missing text shows up as its key rather than as nothing.
  [[nodiscard]] static std::string GetStringByKey(std::string_view key);

  // Would register a refresh for a language change; with one language it keeps nothing.
  static void SetLocalizationCallBacks(const std::function<void()>& action, bool add);
};

}  // namespace game
