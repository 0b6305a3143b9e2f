/*
 * Turns a start-up failure category into two string keys, one for the error text and one for the
 * tip. Both public lookups read the same switch, so the two keys of a category can't drift apart.
 * Nothing is stored, and the returned views point at string literals, so they stay valid for the
 * whole run.
 */
#include "game/server/StartupErrorCategory.h"

namespace game {

namespace {

struct ErrorCopy {
  std::string_view text;
  std::string_view tip;
};

constexpr ErrorCopy kGeneric{"loadingErrorMessage", "loadingErrorTip"};

// The switch has no default label, so a compiler with switch warnings on can report a new
// enumerator without a case. None breaks out and a value outside the enumeration matches no case;
// both end at kGeneric.
ErrorCopy CopyOf(StartupErrorCategory category) {
  switch (category) {
    case StartupErrorCategory::GoogleSilentSignInTimeout:
      return {"googleServiceError", "googleLoginTimeoutTip"};
    case StartupErrorCategory::GoogleInteractiveSignInFailed:
      return {"googleServiceError", "googleLoginUnavailableTip"};
    // A timeout gives the same pair whether the sign-in was silent or interactive; a failed
    // interactive sign-in has its own tip.
    case StartupErrorCategory::GoogleInteractiveSignInTimeout:
      return {"googleServiceError", "googleLoginTimeoutTip"};
    case StartupErrorCategory::AuthNetwork:
      return {"userCenterError", "authErrorNetworkTip"};
    case StartupErrorCategory::AuthServer:
      return {"userCenterError", "authErrorServerTip"};
    case StartupErrorCategory::AuthTokenExpired:
      return {"userCenterError", "authErrorTokenExpiredTip"};
    case StartupErrorCategory::LegalLoadFailed:
      return {"userCenterError", "legalErrorLoadTip"};
    case StartupErrorCategory::LegalInvalid:
      return {"userCenterError", "legalErrorInvalidTip"};
    case StartupErrorCategory::NetworkUnavailable:
      return {"loadingErrorConnection", "loadingErrorConnectionTip"};
    case StartupErrorCategory::StartupTimeout:
      return {"loadingErrorStartupTimeout", "loadingErrorStartupTimeoutTip"};
    case StartupErrorCategory::ConfigMissing:
      return {"loadingErrorConfig", "loadingErrorConfigTip"};
    case StartupErrorCategory::UiCreateFailed:
      return {"loadingErrorUiCreate", "loadingErrorUiCreateTip"};
    case StartupErrorCategory::None:
      break;
  }
  return kGeneric;
}

}  // namespace

std::string_view StartupErrorCopy::GetErrorTextKey(StartupErrorCategory category) { return CopyOf(category).text; }

std::string_view StartupErrorCopy::GetErrorTipKey(StartupErrorCategory category) { return CopyOf(category).tip; }

}  // namespace game
