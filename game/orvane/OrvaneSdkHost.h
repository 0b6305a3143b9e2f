#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/orvane/OrvaneSdkSnapshotProvider.h"

namespace OrvaneSDK {

// A subscriber to host events: (event name, payload JSON). Runs on the main thread.
using SdkEventHandler = std::function<void(const std::string& event, const std::string& payloadJson)>;

// The game's one door to the host SDK: a static class that owns the Java bridge object and
// calls one bridge method per operation. Before the bridge object exists every operation
// does nothing and returns its "without bridge" value. Only Initialize, SignOutAndRestart
// and RestartApplication catch what the Java side throws; every other operation lets the
// engine::interop::JavaException reach its caller. Main thread only.
class OrvaneSdkHost {
 public:
  OrvaneSdkHost() = delete;

  static constexpr std::string_view BridgeClass = "com.orvane.sdk.host.OrvaneSdkHostBridge";
  static constexpr std::string_view EventListenerInterface =
      "com.orvane.sdk.host.OrvaneSdkHostBridge$HostEventListener";
  static constexpr std::string_view SnapshotProviderInterface =
      "com.orvane.sdk.host.OrvaneSdkHostBridge$HostSnapshotProvider";
  // Where the engine keeps the current activity handed to "initialize".
  static constexpr std::string_view PlayerClass = "com.vantaro.engine.VantaroPlayer";
  static constexpr std::string_view CurrentActivityField = "currentActivity";

  // Subscriber list (the OnEvent add/remove). Adding the same handler twice delivers each
  // event twice; the returned id removes that one subscription.
  using SubscriptionId = unsigned long long;
  static SubscriptionId AddOnEvent(SdkEventHandler handler);
  static void RemoveOnEvent(SubscriptionId id);

  [[nodiscard]] static bool Initialize(const std::string& configJson);
  static void ResetForColdStart();
  [[nodiscard]] static bool IsInitialized();
  // Delivers one event to every subscriber, in list order, on the calling thread.
  static void Emit(const std::string& event, const std::string& payloadJson);

  [[nodiscard]] static bool InstallBuiltinUi();
  static void Bootstrap();
  static void LoginInteractive();
  static void AcceptLegalDocuments();
  [[nodiscard]] static bool IsSignedIn();
  [[nodiscard]] static std::string GetUserId();
  [[nodiscard]] static std::string GetDisplayName();
  static void StartPurchase(const std::string& productId);
  [[nodiscard]] static bool CanUsePayments();
  [[nodiscard]] static std::string GetLocalizedProductPrice(const std::string& productId);
  static void FinishPurchase(const std::string& transactionKey, bool localHandled);
  // Hands the host a snapshot proxy of the provider; a null provider is refused with
  // std::invalid_argument once the bridge exists.
  static void SetSnapshotProvider(std::shared_ptr<OrvaneSdkSnapshotProvider> provider);
  static void MarkCloudDirty(const std::string& reason);
  static void SaveCloudNow(const std::string& reason);
  [[nodiscard]] static std::string GetCachedRemoteSnapshot();
  static void RedeemCode(const std::string& code);
  static void TrackEvent(const std::string& name, const std::string& propertiesJson);
  static void FlushTelemetry();
  [[nodiscard]] static bool SignOut();
  [[nodiscard]] static bool SignOutAndRestart();
  [[nodiscard]] static bool RestartApplication();
  static void RequestBootstrapExit(const std::string& reason);
  static void OnHostResume();
  static void OnHostPause();
  static void OnHostStop();
  static void OnHostDestroy();
};

}  // namespace OrvaneSDK
