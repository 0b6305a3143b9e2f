/*
 * Holds the event names as compile-time constants, so senders and subscribers compare against one
 * spelling, and gathers them in one array for code that needs the whole set. OrvaneSdkHost::Emit
 * takes a std::string, so a constant has to be converted explicitly when it is emitted.
 */
#pragma once

#include <array>
#include <string_view>

namespace OrvaneSDK {

// The host's event names; each value equals its name.
struct SdkEvents {
  // Also raised on the game's side: a failed OrvaneSdkHost::Initialize emits it with ok false and
  // errorCode CONFIG_INVALID.
  static constexpr std::string_view OnInitResult = "OnInitResult";
  static constexpr std::string_view BootstrapProgress = "BootstrapProgress";
  static constexpr std::string_view TermsRequired = "TermsRequired";
  static constexpr std::string_view LoginStateChanged = "LoginStateChanged";
  static constexpr std::string_view BootstrapBlocked = "BootstrapBlocked";
  static constexpr std::string_view BootstrapReady = "BootstrapReady";
  static constexpr std::string_view BootstrapExitRequested = "BootstrapExitRequested";
  static constexpr std::string_view PaymentUiStateChanged = "PaymentUiStateChanged";
  static constexpr std::string_view PurchaseStarted = "PurchaseStarted";
  static constexpr std::string_view PurchasePending = "PurchasePending";
  static constexpr std::string_view PurchaseCanceled = "PurchaseCanceled";
  static constexpr std::string_view PurchaseStartFailed = "PurchaseStartFailed";
  // PurchaseResult::Parse reads the payload of this event and of ServerGrantResult.
  static constexpr std::string_view PurchaseVerified = "PurchaseVerified";
  static constexpr std::string_view ServerGrantResult = "ServerGrantResult";
  static constexpr std::string_view PurchaseFinished = "PurchaseFinished";
  static constexpr std::string_view RecoveryStateChanged = "RecoveryStateChanged";
  static constexpr std::string_view RedeemStateChanged = "RedeemStateChanged";
  static constexpr std::string_view RedeemResult = "RedeemResult";
  static constexpr std::string_view CloudSyncStateChanged = "CloudSyncStateChanged";
  static constexpr std::string_view TelemetryStateChanged = "TelemetryStateChanged";
  static constexpr std::string_view SdkLog = "SdkLog";

  // Lists the names in declaration order. A new event must be added here and the size raised with
  // it: one name too many does not compile, but a size set too high compiles and leaves empty
  // names at the end.
  static constexpr std::array<std::string_view, 21> All = {
      OnInitResult,         BootstrapProgress,     TermsRequired,       LoginStateChanged,    BootstrapBlocked,
      BootstrapReady,       BootstrapExitRequested, PaymentUiStateChanged, PurchaseStarted,    PurchasePending,
      PurchaseCanceled,     PurchaseStartFailed,   PurchaseVerified,    ServerGrantResult,    PurchaseFinished,
      RecoveryStateChanged, RedeemStateChanged,    RedeemResult,        CloudSyncStateChanged, TelemetryStateChanged,
      SdkLog};
};

}  // namespace OrvaneSDK
